/*
 * Holds the portrait strips as text maps and paints them into indexed pictures. Each strip pairs a
 * legend, which gives symbols their colours, with a map and a file name. MakeStrip cuts every map
 * row at its spaces and paints the pieces at the places the window's layout gives them, leaving
 * the gaps between portraits as the new picture had them. Sizes come from the form's layout while
 * the maps are fixed text, so MakeStrip checks rows and columns as it goes and throws, naming the
 * strip, when the two disagree.
 */
#include "art/generator/PortraitArt.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

// Splits 0xRRGGBB by shifting and letting the casts drop the higher bits: 0xF8C898 gives red F8,
// green C8 and blue 98. Alpha is fixed at 255, so even the background is an opaque colour here and
// disappears only when the window leaves it out.
constexpr TColour Rgb(std::uint32_t rgb)
{
    return TColour{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                   static_cast<std::uint8_t>(rgb), 255};
}

// The built-in strip keeps to four colours: black, one grey and two near
// whites; the team strips are free to use more. Every legend starts with the background,
// and every strip's bottom-left pixel is background, so the window leaves it
// out and the group box shows through.

constexpr TLegendEntry BuiltinLegend[] = {
    {'.', Rgb(0xF5F5F5)}, // background, left out when drawn
    {'#', Rgb(0x000000)}, // outline, eyes, mouth
    {'+', Rgb(0xA8A8A8)}, // shading
    {'o', Rgb(0xF8F8F8)}, // skin and highlights
};
// A row is five runs of 16 symbols with single spaces between them, 84 characters in all, and row
// n of the text is pixel row n of all five portraits. The background and the skin look almost
// alike but must not be swapped: a '.' inside a face is left out when drawn and makes a hole in
// it.
constexpr std::string_view BuiltinMap[] = {
    "..#...#...#..... ................ ................ ................ ................",
    "..##.###.###.#.. .....######..... .....######..... ................ .....######.....",
    ".#############.. ...##++++++##... ...##########... .....######..... ...##oo####+#...",
    ".##+####+#####.. ..#++++++++++#.. ..####+###+###.. ...##++++++##... ..#oooo#####+#..",
    ".#####+###+####. .#++++++++++++#. .#oooooooooooo#. ..#++++++++++#.. ..#oo#######+#..",
    ".###o##o###o###. .#+#oooooo#+++#. .#+++++##+++++#. ..#+oooooooo+#.. .###############",
    ".#oo#ooo#oooo#o. .#o##oooo###oo#. .##oooooooooo##. .#o###oooo###o#. .#oooooooo####..",
    "#+##oooooooo##+# #+#oooooooooo#+# #+#o##oooo##o#+# #+#oooooooooo#+# #+#o##oooo##o#+#",
    "#+#oo#oooo#oo#+# #+#oo#oooo#oo#+# #+#oo#oooo#oo#+# #+#oo#oooo#oo#+# #+#oo#oooo#oo#+#",
    ".##oo#oooo#oo##. .##oo#oooo#oo##. .##oo#oooo#oo##. .##oo#oooo#oo##. .##oo#oooo#oo##.",
    "..#oooooo+ooo#.. ..#oooooo+ooo#.. ..#oooooo+ooo#.. ..#oooooo+ooo#.. ..#oooooo+ooo#..",
    "..#oooooooooo#.. ..#ooooooooo+#.. ..#oooooooooo#.. ..#o#oooooo#o#.. ..#ooooooooo+#..",
    "..#ooo####oo+#.. ..#oooo##oo++#.. ..#ooo####oo+#.. ..#oo######+o#.. ..#ooo####oo+#..",
    "...#oooooo++#... ...#ooooooo+#... ...#oooooo++#... ...#oooooo++#... ...#oooooo++#...",
    "...##+####+##... ...##+####+##... ...##+####+##... ...##+####+##... ...##+####+##...",
    ".##+++#oo#+++##. .##oooo##oooo##. .##+++#oo#+++##. .##o##+##+##o##. .##+++#oo#+++##.",
};

// Symbols have meaning only within their own legend. Here 'r' is the team's red, while in later
// legends it is a mohawk or red hair, so a portrait copied into another map needs its symbols
// translated.
constexpr TLegendEntry NekketsuLegend[] = {
    {'.', Rgb(0xF5F5F5)}, // background, left out when drawn
    {'#', Rgb(0x000000)}, // outline, eyes, mouth
    {'s', Rgb(0xF8C898)}, // skin
    {'S', Rgb(0xD89060)}, // skin shade
    {'h', Rgb(0x303038)}, // hair
    {'H', Rgb(0x707088)}, // hair highlight
    {'r', Rgb(0xE02828)}, // team red
    {'R', Rgb(0x901818)}, // dark red
    {'w', Rgb(0xF8F8F8)}, // white
    {'+', Rgb(0xA8A8A8)}, // grey
};
// The first portrait wears a headband, 'r' above 'R', whose loose end runs down the right edge
// outside the outline. The fourth has no hair, only a white shine on the skin. The '+' occurs
// once, beside the white patch on the last portrait's cheek, so changing that grey touches nothing
// else in this strip.
constexpr std::string_view NekketsuMap[] = {
    "..#...#...#..... ...##########... ....#######..... ................ ...#.#..#.#.....",
    "..##.#h#.#h##... ...#hhhhhhhh#... ..##hhhhhhh##... .....######..... ..#h#h##h#h##...",
    ".#hhhhhhhhhhh#.. ...#hHHHHHHh#... .#hhhhHHhhhhh#.. ...##ssssss##... .#hhhhhhhhhhh#..",
    ".#hHhhhhHhhhhh#. ..##hhhhhhhh##.. .#hhHHhhhhhhhh#. ..#sswwssssss#.. #hhHhhhhhhHhhh#.",
    ".#rrrrrrrrrrrr## ..#hhhhhhhhhh#.. ..##hhhhhhhhhh#. ..#swssssssss#.. #hhhhhhhhhhhhh#.",
    ".#RRRRRRRRRRRR#r ..#ssssssssss#.. ..#hsssssssshh#. ..#ssssssssssS#. .#hhshhhsshhhh#.",
    ".#shhsssshssss#r .#s##ssssss##s#. .#ss##ssss##sh#. .#s###ssss###s#. .#hsssshsssssh#.",
    "#S#s##ssss##s#S# #S#ssssssssss#S# #S#ssssssssss#S# #S#ssssssssss#S# #S#s##ssss##s#S#",
    "#S#ss#ssss#ss#S# #S#ss#ssss#ss#S# #S#ss#ssss#ss#S# #S#ss#ssss#ss#S# #S#ss#ssss#ss#S#",
    ".##ss#ssss#ss##. .##ss#ssss#ss##. .##ss#ssss#ss##. .##ss#ssss#ss##. .##ss#ssss#ww##.",
    "..#ssssssSsss#.. ..#ssssssSsss#.. ..#ssssssSsss#.. ..#ssssssSsss#.. ..#ssssssSs+w#..",
    "..#sssssssssS#.. ..#sssssssssS#.. ..#sssssssssS#.. ..#s#ssssss#S#.. ..#sssssssssS#..",
    "..#sss####ssS#.. ..#ssss##sssS#.. ..#ssss###sSS#.. ..#ss######sS#.. ..#ssss###ssS#..",
    "...#ssssssSS#... ...#ssssssSS#... ...#ssssssSS#... ...#ssssssSS#... ...#ssssssSS#...",
    "...##S####S##... ...##S####S##... ...##S####S##... ...##S####S##... ...##S####S##...",
    ".##rrr#ss#rrr##. .##rrrwsswrrr##. .##rrr#ss#rrr##. .##rrrwsswrrr##. .##rrr#ss#rrr##.",
};

// Two skin tones with a shade each: the fourth portrait uses 'd' and 'D' throughout where the
// others use 's' and 'S'. Changing the skin of the whole team therefore takes four entries.
constexpr TLegendEntry HanazonoLegend[] = {
    {'.', Rgb(0xF5F5F5)}, // background, left out when drawn
    {'#', Rgb(0x000000)}, // outline, eyes, mouth
    {'s', Rgb(0xF8C898)}, // skin
    {'S', Rgb(0xD89060)}, // skin shade
    {'d', Rgb(0xB87848)}, // darker skin
    {'D', Rgb(0x885028)}, // darker skin shade
    {'h', Rgb(0x704020)}, // hair
    {'H', Rgb(0xA86838)}, // hair highlight
    {'g', Rgb(0x38A048)}, // team green
    {'p', Rgb(0xF070A8)}, // flower, tongue
    {'y', Rgb(0xF8E060)}, // flower centre
    {'w', Rgb(0xF8F8F8)}, // white
};
// The last portrait's flower lies outside the outline of the hair, and the '.' between them in the
// third row is real background that lets the group box show through. Its 'p' also colours the
// tongue, so the two change together. The second portrait's hair hangs down both sides and fills
// columns that are background in its neighbours.
constexpr std::string_view HanazonoMap[] = {
    "................ ................ ................ ....########.... ......###.......",
    ".....######..... .....######..... .....######..... ..##hhhhhhhh##.. .....#hhh#......",
    "...##hhhhhh##... ...##hhhhhh##... ...##hhhhhh##... .#hhhHhhhhHhhh#. ....##hHh##.#p#.",
    "..#hhhhHHhhhh#.. ..#hhhhHHhhhh#.. ..#hhhhh#hhhh#.. #hhHhhhhHhhhhhh# ...#hhhhhhh#pyp#",
    ".#hhhHHhhhhhhh#. .#hhhHhhhhhhhh#. .#hhHhh#sHhhhh#. #hhhhhhhhhhhhHh# ..#hhHHhhhhhh#p#",
    ".#hhhhhhhhhhhh#. .#hhhhhhhhhHhh#. .#hhhh#ss#hhhh#. #hHhhhhhhhhhhhh# ..#hhhhhhhhhhh#.",
    ".#hhhhhhhhhhhh#. #hhhsssshssshhh# .#hhh#ssss#hhh#. #hhhddddddddhhh# ..#ssssssssssh#.",
    "#S#ssssssssss#S# #hh#s##ss##s#hh# #S#h#ssssss#h#S# #D#d##dddd##d#D# #S#ss#ssss#ss#S#",
    "#S#ss#ssss#ss#S# #hhss#ssss#sshh# #S#ss#ssss#ss#S# #D#dd#dddd#dd#D# #S#s#s#ss#s#s#S#",
    ".##ss#ssss#ss##. #hhss#ssss#sshh# .##ss#ssss#ss##. .##dd#dddd#dd##. .##ssssssssss##.",
    "..#ssssssSsss#.. #hh#ssssSsss#hh# ..#ssssssSsss#.. ..#ddddddDddd#.. ..#sSSssssSSs#..",
    "..#sssssssssS#.. #hh#sssssssS#hh# ..#sss#ss#ssS#.. ..#dddddddddD#.. ..#sss####ssS#..",
    "..#ssss##sssS#.. #hh#sss##ssS#hh# ..#ssss##sssS#.. ..#ddd####ddD#.. ..#sss#pp#ssS#..",
    "...#ssssssSS#... #hhh#ssssSS#hhh# ...#ssssssSS#... ...#ddddddDD#... ...#sss##sSS#...",
    "...##S####S##... .#hh##S##S##hh#. ...##S####S##... ...##D####D##... ...##S####S##...",
    ".##ggg#ss#ggg##. .##gggwsswggg##. .##ggg#ss#ggg##. .##gggwddwggg##. .##ggg#ss#ggg##.",
};

// Here '+' is a bluish grey kept for the glasses, not the neutral grey it stands for in the
// built-in strip.
constexpr TLegendEntry ReihouLegend[] = {
    {'.', Rgb(0xF5F5F5)}, // background, left out when drawn
    {'#', Rgb(0x000000)}, // outline, eyes, mouth
    {'s', Rgb(0xF8D0A8)}, // skin
    {'S', Rgb(0xD8A070)}, // skin shade
    {'h', Rgb(0x202840)}, // hair
    {'H', Rgb(0x505C88)}, // hair highlight
    {'b', Rgb(0x3060C8)}, // team blue
    {'B', Rgb(0x183880)}, // cap
    {'y', Rgb(0xE8C040)}, // gold trim
    {'w', Rgb(0xF8F8F8)}, // white
    {'+', Rgb(0x98A0B0)}, // glasses frame
    {'l', Rgb(0xC8E0F8)}, // glasses lens
};
// Only the first portrait uses '+' and 'l': the frames replace the usual eye rows, with a black
// pupil next to each lens pixel. The last one's cap is 'B' with a small badge of 'y' and 'w', and
// its peak is drawn in the outline colour. Mixing 'h' and 'H' in turn, as on the second head,
// gives the look of cropped hair without another colour.
constexpr std::string_view ReihouMap[] = {
    "................ ................ ................ ................ ................",
    ".....######..... ................ .....######..... .....######..... ....########....",
    "...##hhhhhh##... ....########.... ...##hhhhhh##... ...##hhhhhh##... ...#BBBBBBBB#...",
    "..#hhhhhhHHhh#.. ...#hHhHhHhH#... ..#hhHhhhhhhh#.. ..#hhhHh#hHhh#.. ..#BBBByyBBBB#..",
    ".#hhhhhhhhHhhh#. ..#hhhhhhhhhh#.. .#hhHhhhhhhhhh#. .#hhhHh#s#hHhh#. ..#BBBywwyBBB#..",
    ".#hhhhhhhhhhhh#. ..#hHhHhHhHhh#.. .#hhhhhhhhhhhh#. .#hhhh#sss#hhh#. ..#BBBByyBBBB#..",
    ".#hhhhh#ssssss#. ..#ssssssssss#.. .#hhhhhhhhhhhh#. .#hh#ssssss#hh#. .##############.",
    "#S#++++ss++++#S# #S#s##ssss##s#S# #S#hhhhhhhhhh#S# #S#s##ssss##s#S# #S############S#",
    "#S#+l#++++#l+#S# #S#ss#ssss#ss#S# #S#s#sssss#ss#S# #S#ss#ssss#ss#S# #S#ss#ssss#ss#S#",
    ".##+l#+ss+#l+##. .##ss#ssss#ss##. .##s#sssss#ss##. .##ss#ssss#ss##. .##ss#ssss#ss##.",
    "..#++++sS++++#.. ..#ssssssSsss#.. ..#ssssssSsss#.. ..#ssssssSsss#.. ..#ssssssSsss#..",
    "..#sssssssssS#.. ..#sssssssssS#.. ..#sssssssssS#.. ..#sssssssssS#.. ..#sssssssssS#..",
    "..#ssss###ssS#.. ..#sss####ssS#.. ..#sssss#sssS#.. ..#sss####ssS#.. ..#ssss##sssS#..",
    "...#ssssssSS#... ...#ssssssSS#... ...#ssssssSS#... ...#ssssssSS#... ...#ssssssSS#...",
    "...##S####S##... ...##S####S##... ...##S####S##... ...##S####S##... ...##S####S##...",
    ".##bbbywwybbb##. .##bbby##ybbb##. .##bbbywwybbb##. .##bbby##ybbb##. .##bbbywwybbb##.",
};

// The largest legend of the six, since nearly every head has its own hair colour. The shirts and
// the bandana share 'v', so a new team colour reaches both, but the knot has its own entry and
// must be changed with them.
constexpr TLegendEntry RengouLegend[] = {
    {'.', Rgb(0xF5F5F5)}, // background, left out when drawn
    {'#', Rgb(0x000000)}, // outline, eyes, mouth
    {'s', Rgb(0xF8C898)}, // skin
    {'S', Rgb(0xD89060)}, // skin shade
    {'d', Rgb(0xA86838)}, // darker skin
    {'D', Rgb(0x784020)}, // darker skin shade
    {'r', Rgb(0xD83018)}, // mohawk
    {'R', Rgb(0xF07838)}, // mohawk highlight
    {'y', Rgb(0xF0D060)}, // blond hair
    {'Y', Rgb(0xC0A030)}, // blond highlight
    {'v', Rgb(0x8040B0)}, // team purple
    {'V', Rgb(0x502878)}, // bandana knot
    {'g', Rgb(0xC0C0D0)}, // silver hair
    {'G', Rgb(0x8888A0)}, // silver shade
    {'w', Rgb(0xF8F8F8)}, // white
    {'h', Rgb(0x583018)}, // brown hair
};
// The dark glasses of the second portrait are plain outline colour with two 'w' glints, so they
// follow any change to '#'. The fourth portrait's hair falls over one side of the face, which is
// why only one eye is drawn. On the fifth, the two 'w' pixels set diagonally in the middle of the
// face are a mark, not stray symbols.
constexpr std::string_view RengouMap[] = {
    "......####...... ................ ................ ................ ................",
    "......#RR#...... .....######..... .....######..... ....#######..... .....######.....",
    ".....#rRrr#..... ...##yyyyyy##... ...##vvvvvv##... ..##gggggggg##.. ...##hhhhhh##...",
    "....##rrrr##.... ..#yyYyyYyyYy#.. ..#vwvvvvwvvv#.. .#gggGgggggggg#. ..#hhhhhhhhhh#..",
    "...#ss#rr#ss#... .#yyYyyYyyYyyy#. .#vvvvwvvvvwvv## .#ggggggggGggg#. .#hhhhhhhhhhhh#.",
    "..#sss#rr#sss#.. .#yyyyyyyyyyyy#. .#vwvvvvvwvvv#v# .#gggggggggGgg#. .#hhhhhhhhhhhh#.",
    "..#ssss##ssss#.. .#yssssssssssy#. .##vvvvvvvvvv#V# .#gggggggsssss#. .#ddddddddddhh#.",
    "#S#s##ssss##s#S# #S#ssssssssss#S# #S#s##ssss##s#S# #G#ggg##ss##s#S# #D#d##dddd##d#D#",
    "#S#ss#ssss#ss#S# #S############S# #S#ss#ssss#ss#S# #G#ggg#sss#ss#S# #D#dd#dddd#dd#D#",
    ".##ss#ssss#ss##. .###w##ss#w####. .##ss#ssss#ss##. .#gggg#sss#ss##. .##dd#dddd#dd##.",
    "..#ssssssSsss#.. ..#ssssssSsss#.. ..#ssssssSsss#.. .#ggggsssSsss#.. ..#dddddwDddd#..",
    "..#sssssssssS#.. ..#sssssssssS#.. ..#sssssssssS#.. .#gggssssssssS#. ..#ddddwddddD#..",
    "..#sss####ssS#.. ..#ssss##sssS#.. ..#sss#ss#ssS#.. .#ggg#ss##ssS#.. ..#ddd####ddD#..",
    "...#ssssssSS#... ...#ssssssSS#... ...#ssssssSS#... .#gggg#sssSS#... .#hh#ddddddDD#h#",
    "...##S####S##... ...##S####S##... ...##S####S##... .#ggg#S####S##.. .#hh##D####D#hh#",
    ".##vvv#ss#vvv##. .##vvvwsswvvv##. .##vvv#ss#vvv##. .##vvvwsswvvv##. .##vvv#dd#vvv##.",
};

// Hat and beard share 'k', so recolouring the second portrait's hat also recolours the last one's
// beard.
constexpr TLegendEntry OklahomaLegend[] = {
    {'.', Rgb(0xF5F5F5)}, // background, left out when drawn
    {'#', Rgb(0x000000)}, // outline, eyes, mouth
    {'s', Rgb(0xF8C8A0)}, // skin
    {'S', Rgb(0xD89868)}, // skin shade
    {'f', Rgb(0xC87850)}, // freckles
    {'b', Rgb(0xF0D060)}, // blond hair
    {'B', Rgb(0xC8A030)}, // blond highlight
    {'r', Rgb(0xC85020)}, // red hair
    {'R', Rgb(0xE88040)}, // red highlight
    {'k', Rgb(0x885530)}, // hat, beard
    {'K', Rgb(0x5C3418)}, // hat band
    {'o', Rgb(0xF08828)}, // team orange
    {'O', Rgb(0xA85010)}, // cap peak
    {'w', Rgb(0xF8F8F8)}, // white
};
// The second portrait's hat brim takes up all 16 columns, so it cannot grow wider without breaking
// the width check. Freckles are single 'f' pixels among the skin of the third portrait. White
// serves as the fourth one's teeth, the shine on the last one's cap and the collars of two shirts.
constexpr std::string_view OklahomaMap[] = {
    "................ ......####...... ...#.##.##.#.... ................ ................",
    "................ .....#kkkk#..... ..#rR#rr#Rr#.... ....#######..... .....######.....",
    "....########.... ....#kKkkkk#.... .#rrRrrrrRrrr#.. ..##bbbbbbbb#... ...##oooooo##...",
    "...#bBbBbBbB#... ....#kKkkkk#.... #rRrrrRrrrrRrr#. .#bbbbbBBbbbb#.. ..#oowwoooooo#..",
    "..#bbbbbbbbbb#.. .###kkkkkkkk###. #rrrrrrrrrrrrr#. .#bBBBBbbbbbbb#. .#oowwoooooooo#.",
    "..#bBbBbBbBbb#.. #kkkkKKKKKKkkkk# #rrRrrrRrrrRrr#. .#bbbbbbbbbbbbb# .#oooooooooooo#.",
    "..#ssssssssss#.. .#############.. .#srsrsssrsssr#. .#bbbbbsssssss#. ##OOOOOOOOOOOO##",
    "#S#s##ssss##s#S# #S#ssssssssss#S# #S#s##ssss##s#S# #S#ss##ss##ss#S# #S#s##ssss##s#S#",
    "#S#ss#ssss#ss#S# #S#ss#ssss#ss#S# #S#ss#ssss#ss#S# #S#ss#ssss#ss#S# #S#ss#ssss#ss#S#",
    ".##ss#ssss#ss##. .##ss#ssss#ss##. .##ss#ssss#ss##. .##ss#ssss#ss##. .##ss#ssss#ss##.",
    "..#ssssssSsss#.. ..#ssssssSsss#.. ..#fsfsssSfsf#.. ..#ssssssSsss#.. ..#ssssssSsss#..",
    "..#sssssssssS#.. ..#sssssssssS#.. ..#sssssssssS#.. ..#s#ssssss#S#.. ..#kkkkkkkkkS#..",
    "..#sss####ssS#.. ..#sss####ssS#.. ..#ssss##sssS#.. ..#ss#wwww#sS#.. ..#kkk####kkk#..",
    "..#sssssssssS#.. ...#ssssssSS#... ...#ssssssSS#... ...#ss####SS#... ...#kkkkkkkk#...",
    "...##S####S##... ...##S####S##... ...##S####S##... ...##S####S##... ...##kkkkkk##...",
    ".##ooo#ss#ooo##. .##oooowwoooo##. .##ooo#ss#ooo##. .##oooowwoooo##. .##ooo#ss#ooo##.",
};

// Kept apart from the sample strips because the window needs it before any file is loaded. Its
// name has no folder, so it lands directly in the output folder.
constexpr TStripArt BuiltinStrip{"builtin-strip.bmp", BuiltinLegend, BuiltinMap};

// The names are relative to the output folder, and WriteFile makes the portraits folder on the
// way. The order matters to callers, who get the strips in team order, so a new entry belongs at
// its team's place.
constexpr TStripArt SampleStrips[] = {
    {"portraits/nekketsu.bmp", NekketsuLegend, NekketsuMap},
    {"portraits/hanazono.bmp", HanazonoLegend, HanazonoMap},
    {"portraits/reihou.bmp", ReihouLegend, ReihouMap},
    {"portraits/rengou.bmp", RengouLegend, RengouMap},
    {"portraits/oklahoma.bmp", OklahomaLegend, OklahomaMap},
};

} // namespace

// The reference is to a constant that lasts for the whole run, so callers may keep it.
const TStripArt& BuiltinStripArt()
{
    return BuiltinStrip;
}

std::span<const TStripArt> SampleStripArt()
{
    return SampleStrips;
}

// Works on one row at a time and consumes it from the left, one portrait per step. Faulty art ends
// in an exception and never in a partly painted strip, as the picture is returned only after the
// last row has passed its checks.
TIndexedImage MakeStrip(const TStripArt& art)
{
    const std::string name(art.FileName);
    // This has to come before the loop, which indexes the rows up to StripHeight without a check
    // of its own. Since the height is the form's, making the window's picture 17 pixels tall would
    // make every 16-row map fail here.
    if (art.Rows.size() != static_cast<std::size_t>(StripHeight))
        throw std::invalid_argument(name + ": a strip map needs " + std::to_string(StripHeight) + " rows");
    // Only the portraits are painted below. The pixels left of column 32, the bottom-left one
    // among them, and those in the gaps keep what they are given here, which is why a legend has
    // to begin with the background.
    TIndexedImage strip(StripWidth, StripHeight, art.Legend);
    for (int y = 0; y < StripHeight; ++y) {
        std::string_view row = art.Rows[static_cast<std::size_t>(y)];
        for (int portrait = 0; portrait < PortraitCount; ++portrait) {
            // The last portrait has no space after it, so find returns npos and substr takes the
            // rest. A doubled space or a missing portrait gives an empty piece, which the width
            // check rejects.
            const std::string_view symbols = row.substr(0, row.find(' '));
            if (symbols.size() != static_cast<std::size_t>(PortraitSize))
                throw std::invalid_argument(name + ": row " + std::to_string(y) + ", portrait " +
                                            std::to_string(portrait + 1) + " is not " +
                                            std::to_string(PortraitSize) + " pixels wide");
            // The left edge steps by the layout's pitch, not by the 17 characters that separate
            // portraits in the text, so the portraits stay above their stat fields if the form
            // changes.
            strip.PaintRow(FirstPortraitLeft + PortraitPitch * portrait, y, symbols);
            // Drops the portrait and the space after it, so 84 characters shrink to 67, 50, 33 and
            // 16. At the fifth only 16 are left while 17 are asked for, and std::min keeps
            // remove_prefix within the row.
            row.remove_prefix(std::min(row.size(), symbols.size() + 1));
        }
        // A sixth portrait would leave 16 characters here. A single space at the end of a row
        // passes, because it is removed together with the fifth portrait.
        if (!row.empty())
            throw std::invalid_argument(name + ": row " + std::to_string(y) + " has more than " +
                                        std::to_string(PortraitCount) + " portraits");
    }
    return strip;
}
