// The browser's half of the platform's files, for the record file. The image
// is the file the user chose in "Load Rom", kept by the page under
// RomFileName: each read asks the browser for that file afresh and reads the
// record's 20 bytes out of it; each write opens a writable on the file, writes
// the 20 bytes at the record's offset (past the end, the browser fills the gap
// with zeros) and closes it, which is when the browser puts them into the
// file. Without the File System Access API the chosen file
// cannot be written: the write makes a copy of the whole image with the
// record changed, hands it to the browser as a download under the file's
// name, and loads go on reading that copy.
//
// Linked in place of the POSIX half: the page's window links this object,
// so the platform library's own is never pulled in.

#include "platform/NativeFile.h"

#include <emscripten.h>

#include <array>
#include <cstdlib>
#include <string_view>

namespace {

// What the browser reports, as the user reads it. Any other failure is
// "I/O error n" with the legacy DOMException code (InvalidStateError 11,
// AbortError 20, ...), or 1 for a failure without one.
struct TBrowserFileError {
    std::string_view Name;
    TErrorKind Kind;
};

constexpr std::array<TBrowserFileError, 6> BrowserFileErrors = {{
    {"NotFoundError", TErrorKind::FileNotFound},             // deleted or moved since it was chosen
    {"NotAllowedError", TErrorKind::AccessDenied},           // the user refused the page write access
    {"SecurityError", TErrorKind::AccessDenied},
    {"NoModificationAllowedError", TErrorKind::AccessDenied}, // another page holds it open for writing
    {"NotReadableError", TErrorKind::AccessDenied},          // the system refused the read
    {"QuotaExceededError", TErrorKind::ShortWrite},          // no room left: "Disk full"
}};

std::string Take(char* text)
{
    std::string result = text ? text : "";
    std::free(text);
    return result;
}

} // namespace

// The number of the opened file, or 0 with the failure in Tarnwick.error.
EM_ASYNC_JS(int, js_open_record_file, (const char* path, int forWriting), {
    var name = UTF8ToString(path);
    var chosen = Tarnwick.roms.get(name);
    try {
        if (!chosen)
            throw new DOMException("", "NotFoundError");
        var open;
        if (typeof chosen.getFile != "function")
            open = {copy: chosen, name: name};
        else if (!forWriting)
            open = {file: await chosen.getFile()};
        else
            open = {writable: await chosen.createWritable({keepExistingData: true})};
        var number = Tarnwick.nextOpen++;
        Tarnwick.open.set(number, open);
        return number;
    } catch (error) {
        return Tarnwick.fail(error);
    }
});

// The bytes moved, or -1 with the failure in Tarnwick.error.
EM_ASYNC_JS(int, js_transfer_record_file, (int number, int forWriting, double offset, std::uint8_t* bytes, int count), {
    var open = Tarnwick.open.get(number);
    try {
        if (!forWriting) {
            var file = open.file || open.copy;
            var read = new Uint8Array(await file.slice(offset, offset + count).arrayBuffer());
            HEAPU8.set(read, bytes);
            return read.length;
        }
        var record = HEAPU8.slice(bytes, bytes + count);
        if (open.writable) {
            await open.writable.write({type: "write", position: offset, data: record});
            var writable = open.writable;
            open.writable = null;
            await writable.close();
            return count;
        }
        var image = open.copy;
        var parts = [image.slice(0, Math.min(offset, image.size))];
        if (offset > image.size)
            parts.push(new Uint8Array(offset - image.size));
        parts.push(record, image.slice(offset + count));
        var copy = new File(parts, image.name, {type: "application/octet-stream"});
        Tarnwick.roms.set(open.name, copy);
        var link = document.createElement("a");
        link.href = URL.createObjectURL(copy);
        link.download = image.name;
        link.click();
        setTimeout(function() { URL.revokeObjectURL(link.href); }, 0);
        return count;
    } catch (error) {
        Tarnwick.fail(error);
        return -1;
    }
});

EM_JS(void, js_close_record_file, (int number), {
    var open = Tarnwick.open.get(number);
    Tarnwick.open.delete(number);
    // A writable given up before its write leaves the file as it was.
    if (open && open.writable)
        open.writable.abort().catch(function() {});
});

EM_JS(char*, js_error_name, (), {
    var error = Tarnwick.error;
    return Tarnwick.cString(error && error.name ? String(error.name) : "");
});

EM_JS(int, js_error_code, (), {
    var error = Tarnwick.error;
    return error && typeof error.code == "number" ? error.code : 0;
});

namespace {

// The browser's failure as one number: known failures below zero, others
// by their code.
int LastError()
{
    const std::string name = Take(js_error_name());
    for (std::size_t i = 0; i < BrowserFileErrors.size(); ++i) {
        if (BrowserFileErrors[i].Name == name)
            return -static_cast<int>(i) - 1;
    }
    const int code = js_error_code();
    return code > 0 ? code : 1;
}

} // namespace

namespace NativeFile {

TNativeFile OpenExisting(const std::string& path, TFileAccess access, int& error, TFileWaits)
{
    const int number = js_open_record_file(path.c_str(), access == TFileAccess::Write);
    if (number == 0) {
        error = LastError();
        return NoNativeFile;
    }
    return number;
}

TEditorError OpenError(int error, const std::string&)
{
    return Error(error);
}

TEditorError Error(int error)
{
    if (error < 0 && -error <= static_cast<int>(BrowserFileErrors.size()))
        return TEditorError(BrowserFileErrors[static_cast<std::size_t>(-error - 1)].Kind);
    return TEditorError::System(error);
}

int CheckOffset(std::int64_t offset)
{
    // The browser takes offsets as numbers: whole ones from 0 to 2^53 - 1. A
    // refusal there would be a TypeError, which has no code.
    constexpr std::int64_t LargestExactOffset = (std::int64_t {1} << 53) - 1;
    return offset < 0 || offset > LargestExactOffset ? 1 : 0;
}

int Seek(TNativeFile, std::int64_t offset)
{
    // A slice and a positioned write take any offset the check lets through.
    return CheckOffset(offset);
}

TTransferResult Transfer(TNativeFile file, TFileAccess access, std::int64_t offset, std::span<std::uint8_t> bytes)
{
    const int count = js_transfer_record_file(file, access == TFileAccess::Write, static_cast<double>(offset),
        bytes.data(), static_cast<int>(bytes.size()));
    if (count < 0)
        return {0, LastError()};
    return {static_cast<std::size_t>(count), 0};
}

bool Close(TNativeFile file)
{
    js_close_record_file(file);
    return true;
}

std::string FullPath(const std::string& path)
{
    // The page knows its files by the names they were chosen under.
    return path;
}

} // namespace NativeFile
