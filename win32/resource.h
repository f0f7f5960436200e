#pragma once

// The program's icon is its first icon resource, so Explorer shows it too.
#define IDI_PROGRAM 1
// The built-in portrait strip, a BMP file as it is on disk.
#define IDR_BUILTIN_STRIP 101
