/*
 * Stands in for the editor window in tests and supplies the image files, expected field texts and
 * error texts they compare. A test sets the fake's public members, such as Team and DialogAnswer,
 * runs the actions against it and then reads the outcome from those same members. PatternImage and
 * WriteBytes put an image on disk, ReadBytes brings it back, and ExpectedFields works out from the
 * same bytes what the fields must show. ErrorOf turns success and failure alike into a string.
 */
#pragma once

#include "TEditorActions.h"
#include "TEditorError.h"
#include "TEditorView.h"
#include "TeamTable.h"
#include "ChildReport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <optional>
#include <sys/prctl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace faults {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using FieldTexts = std::array<std::string, StatFieldCount>;

// TeamText indexes this by team number, so the order is part of the contract.
inline constexpr std::array<const char*, TeamCount> TeamNames = {
    "Nekketsu", "Hanazono", "Reihou", "Rengou", "Oklahoma",
};

// The window as the actions see it, with every call recorded.
class TFakeView : public TEditorView {
public:
    std::string FieldText(int number) const override { return Fields.at(Slot(number)); }
    void SetFieldText(int number, const std::string& text) override { Fields.at(Slot(number)) = text; }
    void SetFieldEnabled(int number, bool enabled) override { FieldEnabled.at(Slot(number)) = enabled; }

    int TeamIndex() const override { return Team; }
    std::string TeamText() const override { return TeamNames.at(static_cast<std::size_t>(Team)); }
    void SetTeamSelectEnabled(bool enabled) override { TeamSelectEnabled = enabled; }
    void SetSaveCurrentEnabled(bool enabled) override { SaveCurrentEnabled = enabled; }

    // Nothing is opened here. The count shows a repeated load of the same path, which PicturePath
    // alone would hide.
    void LoadTeamPicture(const std::string& path) override
    {
        PicturePath = path;
        ++PictureLoads;
    }

    bool RunOpenRomDialog(std::string& path) override
    {
        // An empty DialogAnswer plays a cancelled dialog and leaves the caller's path untouched.
        if (!DialogAnswer)
            return false;
        path = *DialogAnswer;
        return true;
    }

    std::string ProgramDirectory() const override { return "/opt/tarnwick/"; }

    FieldTexts Fields {};
    std::array<bool, StatFieldCount> FieldEnabled {};
    int Team = 0;
    bool TeamSelectEnabled = false;
    bool SaveCurrentEnabled = false;
    std::string PicturePath;
    int PictureLoads = 0;
    std::optional<std::string> DialogAnswer;

private:
    static std::size_t Slot(int number)
    {
        // Fields are numbered from 1, so field 1 is slot 0. The check comes before the cast, which
        // would turn 0 - 1 into a huge index.
        if (number < 1 || number > StatFieldCount)
            throw std::out_of_range("no field " + std::to_string(number));
        return static_cast<std::size_t>(number - 1);
    }
};

// Byte i of a test image; distinct enough that a misplaced byte shows.
inline Bytes PatternImage(std::size_t size, unsigned salt = 0)
{
    Bytes bytes(size);
    // The i / 253 term breaks the repeat every 256 bytes: with salt 0, byte 0 is 1 but byte 256 is
    // 2.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 253 + salt * 31 + 1) & 0xFF);
    return bytes;
}

inline void WriteBytes(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

inline Bytes ReadBytes(const fs::path& path)
{
    // A file that cannot be opened reads as no bytes rather than as an error.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The field texts a load of `image` shows for `team`.
inline FieldTexts ExpectedFields(const Bytes& image, int team)
{
    FieldTexts texts;
    const auto offset = static_cast<std::size_t>(TeamOffset(team));
    // An image too short for the record makes at() throw.
    for (std::size_t k = 0; k < RecordSize; ++k)
        texts[k] = std::to_string(image.at(offset + k));
    return texts;
}

inline std::string ErrorOf(const std::function<void()>& action)
{
    // Handlers are tried in order, so an editor error keeps its bare text and other standard
    // exceptions get a prefix.
    try {
        action();
    } catch (const TEditorError& error) {
        return error.what();
    } catch (const std::exception& error) {
        return std::string("unexpected exception: ") + error.what();
    }
    return "no error";
}

} // namespace faults
