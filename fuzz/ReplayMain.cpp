// Runs a fuzz target once over every file in the folders (or the files) given,
// so the normal build can replay the checked-in corpora without libFuzzer.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool Replay(const std::filesystem::path& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    // A block of exactly the input's size, so that a read past its end is
    // caught in a sanitizer build.
    std::vector<std::uint8_t> data(error ? 0 : static_cast<std::size_t>(size));
    if (error || !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()))) {
        std::cerr << "Cannot read " << path << '\n';
        return false;
    }
    // Named first, so that the input of a crash shows in the test's output.
    std::cout << path.string() << std::endl;
    LLVMFuzzerTestOneInput(data.data(), data.size());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path argument(argv[i]);
        if (std::filesystem::is_directory(argument)) {
            for (const auto& entry : std::filesystem::directory_iterator(argument))
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
        } else {
            inputs.push_back(argument);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::cerr << "No inputs to replay\n";
        return 1;
    }

    for (const auto& input : inputs) {
        if (!Replay(input))
            return 1;
    }
    std::cout << "Replayed " << inputs.size() << " inputs\n";
    return 0;
}
