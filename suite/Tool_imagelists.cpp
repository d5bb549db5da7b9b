#include "suite/Tool_imagelists.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kn::Tool_imagelists {

namespace {

constexpr std::uint32_t kBlue = 0x2060C0, kGreen = 0x20A040, kRed = 0xC02020, kGrey = 0x505050,
                        kOrange = 0xD07010, kPurple = 0x7030A0, kTeal = 0x108080;

// Numbers whose use is known get a symbol or letters; the others show their
// number (empty letters), so that every button that asks for a picture gets
// one it can be told by.
constexpr std::array kNamedPictures = {
    TMainPicture{1, psDisk, "", kBlue},                                                  // save
    TMainPicture{4, psPrinter, "", kGrey},                                               // print
    TMainPicture{12, psCross, "", kGrey},                                                // delete, move
    TMainPicture{14, psLetters, "", kTeal}, TMainPicture{21, psLetters, "Rnd", kPurple}, // random sample
    TMainPicture{22, psPages, "", kBlue},                                                // copy
    TMainPicture{23, psLetters, "Ed", kOrange},                                          // edit
    TMainPicture{33, psRefresh, "", kGreen},                                             // refresh
    TMainPicture{38, psLetters, "", kTeal},
    TMainPicture{49, psLetters, "P", kPurple}, // the three tools of the controller's page
    TMainPicture{50, psLetters, "T", kBlue}, TMainPicture{51, psLetters, "V", kGreen},
    TMainPicture{62, psLetters, "Lng", kGreen},                                         // language chooser
    TMainPicture{86, psMagnifier, "", kBlue},                                           // search
    TMainPicture{95, psLetters, "", kTeal}, TMainPicture{103, psQuestion, "", kOrange}, // context help
    TMainPicture{139, psCross, "", kRed},                                               // cancel
    TMainPicture{140, psTick, "", kGreen},                                              // OK
    TMainPicture{144, psQuestion, "", kBlue},                                           // help
    TMainPicture{159, psLetters, "ZR", kPurple},                                        // chargrams
    TMainPicture{160, psLetters, "CG", kOrange},                                        // concgrams
    TMainPicture{168, psStop, "", kRed},                                                // stop
    TMainPicture{169, psLetters, "", kTeal}, TMainPicture{170, psPlay, "", kGreen},     // start
    TMainPicture{171, psLetters, "Ld", kBlue},                                          // load
    TMainPicture{184, psLetters, "RTF", kPurple},                                       // rich-text sample
    TMainPicture{202, psTick, "", kBlue},                                               // check
    TMainPicture{204, psArrowLeft, "", kBlue},                                          // back a page
    TMainPicture{205, psArrowRight, "", kBlue},                                         // forward a page
    TMainPicture{206, psFunnel, "", kOrange},                                           // filter
    TMainPicture{217, psQuestion, "", kPurple},                                         // help
    TMainPicture{265, psLetters, "", kTeal},
    // The utilities of the controller's toolbar, each told by its letters.
    TMainPicture{300, psLetters, "MP", kBlue},   // minimal pairs
    TMainPicture{301, psLetters, "FV", kGrey},   // file viewer
    TMainPicture{302, psLetters, "FU", kOrange}, // file utilities
    TMainPicture{303, psLetters, "CC", kRed},    // corpus checker
    TMainPicture{304, psLetters, "CP", kPurple}, // character profiler
    TMainPicture{306, psLetters, "Al", kGreen},  // aligner
    TMainPicture{307, psLetters, "Ver", kGrey},  // version check
    TMainPicture{308, psLetters, "TC", kBlue},   // text converter
    TMainPicture{320, psLetters, "", kTeal}, TMainPicture{325, psLetters, "", kTeal},
    TMainPicture{332, psArrowUp, "", kGreen},     // ascending
    TMainPicture{333, psArrowDown, "", kGreen},   // descending
    TMainPicture{702, psLetters, "Zip", kOrange}, // save zipped text set
};

// Runs of numbers that show themselves.
struct NumberRun {
    std::int32_t first, last;
};
constexpr NumberRun kNumberRuns[] = {{280, 296}, {340, 343}, {345, 347}};

std::vector<TMainPicture> AllPictures() {
    std::vector<TMainPicture> pictures(kNamedPictures.begin(), kNamedPictures.end());
    for (const NumberRun& run : kNumberRuns) {
        for (std::int32_t n = run.first; n <= run.last; ++n) {
            pictures.push_back(TMainPicture{n, psLetters, "", kTeal});
        }
    }
    std::sort(pictures.begin(), pictures.end(),
              [](const TMainPicture& a, const TMainPicture& b) { return a.number < b.number; });
    return pictures;
}

} // namespace

std::span<const TMainPicture> MainPictures() {
    static const std::vector<TMainPicture> pictures = AllPictures();
    return pictures;
}

std::int32_t ImageListMainNum(std::int32_t number, std::int32_t /*height*/) {
    // The height does not enter: each size's list holds the same pictures in
    // the same order.
    const std::span<const TMainPicture> pictures = MainPictures();
    const auto at = std::lower_bound(pictures.begin(), pictures.end(), number,
                                     [](const TMainPicture& p, std::int32_t n) { return p.number < n; });
    return at != pictures.end() && at->number == number ? static_cast<std::int32_t>(at - pictures.begin())
                                                        : -1;
}

} // namespace kn::Tool_imagelists
