/*
 * Turns four hand-drawn text maps of one face into indexed pictures, one symbol per pixel. The
 * maps share a single legend, so changing a grey there changes it at every size. IconImages walks
 * the table of maps in order, converts each map with that legend and refuses a picture that is not
 * square. The result goes to the icon and PNG encoders, which take the sizes from the pictures
 * themselves, so a map's rows and columns alone decide how large its icon is.
 */
#include "art/generator/IconArt.h"

#include <stdexcept>

namespace {

// Greys only, on a transparent ground; the transparent entry is black so the
// icon's colour pixels under its mask stay black, as icon files expect.
constexpr TLegendEntry IconLegend[] = {
    {'.', {0x00, 0x00, 0x00, 0x00}}, // transparent
    {'#', {0x20, 0x20, 0x20, 0xFF}}, // outline, eyes, mouth
    {'x', {0x58, 0x58, 0x58, 0xFF}}, // hair, eyebrows
    {'+', {0x98, 0x98, 0x98, 0xFF}}, // shading
    {'o', {0xC8, 0xC8, 0xC8, 0xFF}}, // face
    {'w', {0xF0, 0xF0, 0xF0, 0xFF}}, // highlights
};

// Each size is drawn on its own so the face stays clear at 16 pixels.
constexpr std::string_view Icon16[] = {
    "................",
    ".....######.....",
    "...##xxxxxx##...",
    "..#xxwwxxxxxx#..",
    ".#xxwxxxxxxxxx#.",
    ".#xxxxxxxxxxxx#.",
    ".#ooxxxooxxxxo#.",
    "#+#ooooooooooo+#",
    "#++oo#oooo#oo++#",
    "#++oo#oooo#oo++#",
    ".#+oooooooooo+#.",
    "..#oo#oooo#o+#..",
    "..#ooo####o++#..",
    "...#oooooo++#...",
    "....##++++##....",
    "......####......",
};

// Here the hair has three tufts where the 16 pixel map has a plain rounded cap, and the eyes are
// two pixels wide and three tall instead of one by two. The shading is also wider on the right
// than on the left, three columns against two beside the eyes. A row added here needs a column
// added to every row as well, or the picture stops being square.
constexpr std::string_view Icon24[] = {
    "........................",
    ".....##....##....##.....",
    "....#xx####xx####xx#....",
    "...#xxxxxxxxxxxxxxxx#...",
    "...#xxxxwxxxxxxxxxxx#...",
    "...#xxxwwwxxxxxxxxxx#...",
    "...#xxxxxxxxxxxxxxxx#...",
    "...#xxxxxxxxxxxxxxxx#...",
    "...#ooxxxxooooxxxxoo#...",
    "..#ooooooooooooooooo+#..",
    "..#ooooooooooooooooo+#..",
    "..#ooooxxxxooxxxxooo+#..",
    ".#+ooooooooooooooooo++#.",
    "#++ooooo##oooo##oooo+++#",
    "#++ooooo##oooo##oooo+++#",
    ".#+ooooo##oooo##ooo+++#.",
    "..##ooooooooooooooo+##..",
    "...#oooo##oooo##oo++#...",
    "....#oooo######oo++#....",
    "....#ooooooooooo+++#....",
    ".....#+oooooooo+++#.....",
    "......##++oo++++##......",
    "........##++++##........",
    "..........####..........",
};

// The first size with a highlight inside the eyes, the single 'w' enclosed by outline symbols. An
// empty row at the top and another at the bottom belong to the picture: dropping them as blank
// would leave 30 rows of 32 symbols, which IconImages rejects.
constexpr std::string_view Icon32[] = {
    "................................",
    ".......##......##......##.......",
    "......#xx#....#xx#....#xx#......",
    ".....#xxxx####xxxx####xxxx#.....",
    "....#xxxxxxxxxxxxxxxxxxxxxx#....",
    "....#xxxxxxxxxxxxxxxxxxxxxx#....",
    "....#xxxxxwwwxxxxxxxxxxxxxx#....",
    "....#xxxxwwwwwxxxxxxxxxxxxx#....",
    "....#xxxxxxxxxxxxxxxxxxxxxx#....",
    "....#xxxxxxxxxxxxxxxxxxxxxx#....",
    "....#oxxxxxxxxxooxxxxxxxxx+#....",
    "....#oooxxxxxooooooxxxxxoo+#....",
    "....#oooooxxooooooooxxoooo+#....",
    "...#oooooooooooooooooooooo++#...",
    "...#ooooooooooooooooooooooo+#...",
    "..#+oooooxxxxxooooxxxxxoooo++#..",
    ".#++ooooooooooooooooooooooo+++#.",
    ".#++ooooooo##oooooo##ooooo++++#.",
    ".#++oooooo#w#oooooo#w#oooo++++#.",
    ".#++oooooo###oooooo###oooo++++#.",
    ".#++ooooooo##oooooo##ooooo++++#.",
    "..#++oooooooooooooooooooo++++#..",
    "...##ooooo##oooooooo##ooo++##...",
    "....#oooooo##oooooo##ooo+++#....",
    ".....#oooooo########ooo+++#.....",
    "......#oooooooo##ooooo+++#......",
    "......#+ooooooooooooo++++#......",
    ".......#+ooooooooooo++++#.......",
    "........##++ooooo+++++##........",
    "..........##++++++++##..........",
    "............########............",
    "................................",
};

// The eyes are seven rows tall here and the eyebrows two rows thick. The face is not centred
// vertically, with two empty rows above the hair and one below the chin, so moving it means taking
// a row from one end and adding it at the other to keep 48 rows.
constexpr std::string_view Icon48[] = {
    "................................................",
    "................................................",
    "...........##..........##..........##...........",
    "..........#xx#........#xx#........#xx#..........",
    ".........#xxxx#......#xxxx#......#xxxx#.........",
    "........#xxxxxx#..###xxxxxx###..#xxxxxx#........",
    ".......#xxxxxxxx##xxxxxxxxxxxx##xxxxxxxx#.......",
    ".......#xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx#.......",
    ".......#xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx#.......",
    ".......#xxxxxxxwwwwwxxxxxxxxxxxxxxxxxxxx#.......",
    ".......#xxxxxxwwwwwwwxxxxxxxxxxxxxxxxxxx#.......",
    ".......#xxxxxxwwwwwwxxxxxxxxxxxxxxxxxxxx#.......",
    ".......#xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx#.......",
    ".......#xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx#.......",
    ".......#xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx#.......",
    ".......#xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx#.......",
    ".......#oooxxxxxxxxxxooooooxxxxxxxxxxoo+#.......",
    "......#oooooxxxxxxxxooooooooxxxxxxxxooo++#......",
    "......#oooooooxxxxooooooooooooxxxxooooo++#......",
    "......#ooooooooooooooooooooooooooooooooo+#......",
    ".....#oooooooooooooooooooooooooooooooooo++#.....",
    ".....#oooooooooooooooooooooooooooooooooo++#.....",
    "....##ooooooooxxxxxxxooooooxxxxxxxoooooo++##....",
    "...#++ooooooooxxxxxxxooooooxxxxxxxoooooo++++#...",
    "..#+++oooooooooooooooooooooooooooooooooo+++++#..",
    "..#+++ooooooooooo#oooooooooooo#ooooooooo+++++#..",
    "..#+++oooooooooo###oooooooooo###oooooooo+++++#..",
    ".#++++oooooooooo#w##oooooooo#w##ooooooo+++++++#.",
    ".#++++oooooooooo#w##oooooooo#w##ooooooo+++++++#.",
    "..#+++oooooooooo####oooooooo####ooooooo++++++#..",
    "..#+++oooooooooo####oooooooo####ooooooo++++++#..",
    "...#+++ooooooooo###oooooooooo###oooooo++++++#...",
    "....#++ooooooooooooooooooooooooooooooo+++++#....",
    ".....##oooooooooooooooooooooooooooooo++++##.....",
    ".......#ooooooo###oooooooooooo###oooo+++#.......",
    ".......#oooooooo####oooooooo####oooo++++#.......",
    "........#ooooooooo############ooooo++++#........",
    "........#ooooooooooo########oooooo+++++#........",
    ".........#ooooooooooooooooooooooo+++++#.........",
    "..........#ooooooooooooooooooooo+++++#..........",
    "...........#ooooooooooooooooooo+++++#...........",
    "............#+ooooooooooooooo++++++#............",
    ".............#+++ooooooooo++++++++#.............",
    "..............##++++++++++++++++##..............",
    "................##++++++++++++##................",
    "..................####++++####..................",
    "......................####......................",
    "................................................",
};

// The order here is the order of the returned pictures, and so of the entries in the icon file. A
// new size has to be put in its place by width to keep the smallest first.
constexpr TTextMap IconMaps[] = {Icon16, Icon24, Icon32, Icon48};

} // namespace

// Builds the pictures afresh on each call and hands them over by value, so a caller that needs
// them twice should keep the result, as GenerateArt does.
std::vector<TIndexedImage> IconImages()
{
    std::vector<TIndexedImage> images;
    for (TTextMap rows : IconMaps) {
        images.push_back(TIndexedImage::FromMap(rows, IconLegend));
        // A lost row or column would otherwise go straight into the icon's directory as an odd
        // size. With 23 rows of 24 symbols the width is 24 and the height 23, so the whole run
        // stops with an error.
        if (images.back().Width() != images.back().Height())
            throw std::invalid_argument("icon maps must be square");
    }
    return images;
}
