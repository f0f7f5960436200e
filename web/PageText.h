#pragma once

#include <string_view>

// What the page says beyond the window's table, shared by the page's maker
// and the window that runs in it.

// Only the page's own files: its script, the engine, the style sheets, the
// icon and the portraits it fetches. No other host, no frames, no forms.
inline constexpr std::string_view ContentSecurityPolicy =
    "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self'; "
    "connect-src 'self'; base-uri 'none'; form-action 'none'";

inline constexpr std::string_view ErrorBoxButton = "OK";

// The error box's stop icon: a red disc with a white cross.
inline constexpr std::string_view StopIconSvg =
    "<svg class=\"stopicon\" viewBox=\"0 0 32 32\" aria-hidden=\"true\">"
    "<circle cx=\"16\" cy=\"16\" r=\"15\" fill=\"#e02020\" stroke=\"#800000\"/>"
    "<path d=\"M10.5 10.5l11 11M21.5 10.5l-11 11\" stroke=\"#fff\" stroke-width=\"3.5\" "
    "stroke-linecap=\"round\"/></svg>";
