#include "Console.h"

int main(int argc, char** argv)
{
    return StatsMain({argv, argv + argc});
}
