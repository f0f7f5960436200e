// Writes the editor's pictures from the text maps in PortraitArt.cpp and
// IconArt.cpp. The output is committed under art/; the art_up_to_date test
// checks that it still matches the maps.

#include "art/generator/IconArt.h"
#include "art/generator/ImageEncoders.h"
#include "art/generator/PortraitArt.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Missing parent folders are made first, which is how the portraits and icons folders come to
// exist below the output folder. An existing file is replaced whole.
void WriteFile(const std::filesystem::path& path, const TBytes& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the test matters: it flushes the buffered bytes, so a full disk shows up as a
    // failed stream here instead of passing unnoticed in the destructor.
    file.close();
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

void GenerateArt(const std::filesystem::path& folder)
{
    WriteFile(folder / BuiltinStripArt().FileName, EncodeBmp(MakeStrip(BuiltinStripArt())));
    for (const TStripArt& strip : SampleStripArt())
        WriteFile(folder / strip.FileName, EncodeBmp(MakeStrip(strip)));

    // The same pictures feed the separate PNG files and the icon file. The PNG name comes from the
    // width, as in tarnwick-16.png, so two icons of equal width would overwrite each other.
    const std::vector<TIndexedImage> icons = IconImages();
    for (const TIndexedImage& icon : icons)
        WriteFile(folder / "icons" / ("tarnwick-" + std::to_string(icon.Width()) + ".png"), EncodePng(icon));
    WriteFile(folder / "tarnwick.ico", EncodeIco(icons));
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::cerr << "usage: tarnwick-art <output folder>\n";
        return 2;
    }
    try {
        GenerateArt(argv[1]);
    } catch (const std::exception& error) {
        std::cerr << "tarnwick-art: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
