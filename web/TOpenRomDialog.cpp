/*
 * Lets the user choose a ROM image and hands back its name as the path; the file itself stays in
 * the page under that name, where the record file's reads and writes look it up. Browsers with
 * showOpenFilePicker give a handle that can be written to, the others a plain File from a hidden
 * input. Run is suspended until the user has chosen or cancelled.
 */
#include "web/TOpenRomDialog.h"

#include "form/TMainFormLayout.h"
#include "error/TEditorError.h"

#include <emscripten.h>

#include <cstdlib>

// 1 and the chosen file's name when the user chose one, 0 when cancelled,
// -1 and the browser's name for the failure when the picker failed.
EM_ASYNC_JS(int, js_choose_rom, (const char* filterName, const char* filterExtension, const char* startPath,
    char** name), {
    var keep = function(file) {
        // A second file of the same name replaces the first, whatever folder it came from.
        Tarnwick.roms.set(file.name, file);
        HEAPU32[name >> 2] = Tarnwick.cString(file.name);
        return 1;
    };
    var extension = UTF8ToString(filterExtension);
    if (typeof window.showOpenFilePicker == "function") {
        var options = {
            types: [{description: UTF8ToString(filterName), accept: {"application/octet-stream": [extension]}}],
            excludeAcceptAllOption: true,
            multiple: false,
        };
        var start = Tarnwick.roms.get(UTF8ToString(startPath));
        // Only a handle has getFile; a plain File is no valid startIn and would make the picker
        // fail.
        if (start && typeof start.getFile == "function")
            options.startIn = start;
        try {
            var handles = await window.showOpenFilePicker(options);
            return keep(handles[0]);
        } catch (error) {
            if (error && error.name == "AbortError")
                return 0;
            HEAPU32[name >> 2] = Tarnwick.cString(error && error.name ? String(error.name) : String(error));
            return -1;
        }
    }
    var input = document.createElement("input");
    input.type = "file";
    input.accept = extension;
    input.hidden = true;
    document.body.append(input);
    var chosen = await new Promise(function(resolve) {
        input.addEventListener("change", function() { resolve(input.files[0] || null); });
        // Without this the promise would stay unsettled after a cancel, and Run would never
        // return.
        input.addEventListener("cancel", function() { resolve(null); });
        input.click();
    });
    input.remove();
    return chosen ? keep(chosen) : 0;
});

bool TOpenRomDialog::Run(std::string& path)
{
    const std::string filterName(OpenRomDialog.FilterName);
    // The browsers take the pattern "*.gb" as its extension ".gb".
    std::string_view extension = OpenRomDialog.FilterPattern;
    if (extension.starts_with('*'))
        extension.remove_prefix(1);
    char* name = nullptr;
    const int chosen = js_choose_rom(filterName.c_str(), std::string(extension).c_str(), StartPath.c_str(), &name);
    // After a cancel `name` is still null, so this must come before the string is made from it.
    if (chosen == 0)
        return false;
    const std::string text = name;
    // Freed before the throw, so that the failure's name is released as well as a file's.
    std::free(name);
    if (chosen < 0)
        throw TEditorError::DialogFailed(text);
    path = text;
    return true;
}
