// Build step: draws the main pictures into icon files and writes the nine
// image-list files beside the programs.
//   draw_main_pictures <icon folder> <output folder>
#include "components/styledlist/pictures/main_pictures.h"

#include <QGuiApplication>
#include <cstdio>
#include <exception>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <icon folder> <output folder>\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    try {
        std::filesystem::create_directories(argv[1]);
        std::filesystem::create_directories(argv[2]);
        kn::main_pictures::WriteMainPictureFiles(kn::Utf8ToUtf16(argv[1]) + u"/",
                                                 kn::Utf8ToUtf16(argv[2]) + u"/");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "draw_main_pictures: %s\n", e.what());
        return 1;
    }
    return 0;
}
