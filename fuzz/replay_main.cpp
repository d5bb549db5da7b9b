// Feeds every file of the folders named on the command line to the harness
// it is linked with, as libFuzzer would, so that the seeds and the inputs
// that once found a fault are replayed by an ordinary build. A folder that
// does not exist is passed over; no input at all is a failure, and so is an
// input that takes longer than a reader ever should (20 s, ten times what a
// campaign allows, so that a slow or sanitizer build does not fail by it).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const fs::path folder(argv[i]);
        std::error_code error;
        if (!fs::is_directory(folder, error))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::fprintf(stderr, "no input to replay\n");
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    constexpr auto kSlowest = std::chrono::seconds(20);
    const auto start = Clock::now();
    int slow = 0;
    for (const fs::path& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::printf("%s\n", path.string().c_str());
        std::fflush(stdout);
        const auto before = Clock::now();
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        if (Clock::now() - before > kSlowest) {
            std::fprintf(stderr, "%s took longer than %lld s\n", path.string().c_str(),
                         static_cast<long long>(kSlowest.count()));
            ++slow;
        }
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    std::printf("replayed %zu inputs in %lld ms\n", inputs.size(), static_cast<long long>(ms));
    return slow == 0 ? 0 : 1;
}
