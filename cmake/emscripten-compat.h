#pragma once

// emscripten's C library lacks Linux's hole search. Its lseek() refuses the
// request, which readers of sparse files take as "nothing known" and read on.
#include <unistd.h>
#ifndef SEEK_DATA
#define SEEK_DATA 3
#endif
