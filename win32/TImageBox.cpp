/*
 * A window class that shows a bitmap with its transparent pixels left out. Register must run
 * before a box is created; each box then owns a TPicture from WM_NCCREATE to WM_NCDESTROY, reached
 * through its user data. New images, from a file, from memory or from the program's resource, all
 * pass through Replace, which prepares the colours and mask and has the area redrawn. Paint later
 * draws from what was prepared.
 */
#include "win32/TImageBox.h"

#include "form/WindowRules.h"
#include "win32/resource.h"

#include <memory>
#include <vector>

namespace {

// The picture as two device-independent bitmaps: the colours with every left
// out pixel black, and a mask that is white exactly there. ANDing the mask and
// then ORing the colours draws the kept pixels over whatever lies beneath.
struct TPicture {
    TBitmap Decoded;
    std::vector<std::uint32_t> Colours;
    std::vector<std::uint8_t> Mask; // 1 bit per pixel, rows padded to 32 bits
};

// Null before WM_NCCREATE and after WM_NCDESTROY; the callers below use the result unchecked, so
// they need a living box.
TPicture* PictureOf(HWND box)
{
    return reinterpret_cast<TPicture*>(GetWindowLongPtrW(box, GWLP_USERDATA));
}

std::size_t MaskStride(int width)
{
    // Rounds up to whole 32-bit words, as GDI expects of bitmap rows: 272 pixels fill 34 bytes but
    // take 36.
    return static_cast<std::size_t>((width + 31) / 32 * 4);
}

// Builds the new arrays aside and moves them in at the end, so running out of memory on the way
// leaves the old picture whole. An empty bitmap leaves both arrays empty, and Paint then draws
// nothing.
void Prepare(TPicture& picture, TBitmap bitmap)
{
    std::vector<std::uint32_t> colours;
    std::vector<std::uint8_t> mask;
    if (!bitmap.Empty()) {
        const auto width = static_cast<std::size_t>(bitmap.Width);
        const auto height = static_cast<std::size_t>(bitmap.Height);
        const std::size_t stride = MaskStride(bitmap.Width);
        colours.assign(width * height, 0);
        mask.assign(stride * height, 0);
        for (std::size_t y = 0; y < height; ++y) {
            for (std::size_t x = 0; x < width; ++x) {
                if (const auto colour = DrawnColour(bitmap.Pixels[y * width + x], bitmap.TransparentColor))
                    colours[y * width + x] = *colour;
                else
                    mask[y * stride + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
            }
        }
    }
    picture.Decoded = std::move(bitmap);
    picture.Colours = std::move(colours);
    picture.Mask = std::move(mask);
}

void Replace(HWND box, TBitmap bitmap)
{
    Prepare(*PictureOf(box), std::move(bitmap));
    // What lay beneath the old picture has to be drawn again too.
    RECT area;
    GetWindowRect(box, &area);
    const HWND parent = GetParent(box);
    // Converts both corners of the rectangle from screen to parent coordinates.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&area), 2);
    // Erasing the parent alone would not bring the picture back; RDW_ALLCHILDREN has the box and
    // its neighbours in the area painted again as well.
    RedrawWindow(parent, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Paint(HWND box)
{
    PAINTSTRUCT paint;
    // Called for an empty picture too: it marks the area as painted, and without that WM_PAINT
    // would keep coming.
    const HDC dc = BeginPaint(box, &paint);
    const TPicture& picture = *PictureOf(box);
    const TBitmap& bitmap = picture.Decoded;
    if (!bitmap.Empty()) {
        struct {
            BITMAPINFOHEADER Header;
            RGBQUAD Colours[2];
        } maskInfo {};
        maskInfo.Header.biSize = sizeof(BITMAPINFOHEADER);
        maskInfo.Header.biWidth = bitmap.Width;
        // A negative height means the top row comes first, the order in which Prepare fills the
        // arrays.
        maskInfo.Header.biHeight = -bitmap.Height;
        maskInfo.Header.biPlanes = 1;
        maskInfo.Header.biBitCount = 1;
        maskInfo.Header.biCompression = BI_RGB;
        // Entry 0 stays black from the zeroed struct, so a set mask bit keeps the background and a
        // clear one blackens it for the colours.
        maskInfo.Colours[1] = {0xFF, 0xFF, 0xFF, 0};
        BITMAPINFO colourInfo {};
        colourInfo.bmiHeader = maskInfo.Header;
        // At 32 bits a pixel the rows need no padding, so Colours is passed without a stride.
        colourInfo.bmiHeader.biBitCount = 32;

        // Unscaled: one pixel of the bitmap is one pixel on screen at any dpi.
        StretchDIBits(dc, 0, 0, bitmap.Width, bitmap.Height, 0, 0, bitmap.Width, bitmap.Height, picture.Mask.data(),
            reinterpret_cast<const BITMAPINFO*>(&maskInfo), DIB_RGB_COLORS, SRCAND);
        StretchDIBits(dc, 0, 0, bitmap.Width, bitmap.Height, 0, 0, bitmap.Width, bitmap.Height,
            picture.Colours.data(), &colourInfo, DIB_RGB_COLORS, SRCPAINT);
    }
    EndPaint(box, &paint);
}

LRESULT CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE:
        // Made at creation so that later messages find a picture, empty at first. The message must
        // still reach DefWindowProcW, whose result lets creation go on.
        SetWindowLongPtrW(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new TPicture));
        break;
    case WM_NCDESTROY:
        delete PictureOf(box);
        // Cleared so that nothing later finds the deleted picture.
        SetWindowLongPtrW(box, GWLP_USERDATA, 0);
        break;
    case WM_ERASEBKGND:
        return 1; // the parent's background is ours
    case WM_NCHITTEST:
        // Mouse input goes to the window beneath, as though the picture were not there.
        return HTTRANSPARENT;
    case WM_PAINT:
        Paint(box);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(box, message, wParam, lParam);
}

std::span<const std::uint8_t> BuiltinStrip(HINSTANCE instance)
{
    const HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(IDR_BUILTIN_STRIP), RT_RCDATA);
    if (!found)
        return {};
    const HGLOBAL loaded = LoadResource(instance, found);
    if (!loaded)
        return {};
    // The span refers to the module's own memory, which needs no freeing and lasts while the
    // module is loaded. A resource that is not found gives an empty span.
    return {static_cast<const std::uint8_t*>(LockResource(loaded)), SizeofResource(instance, found)};
}

} // namespace

namespace ImageBox {

void Register(HINSTANCE instance)
{
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = BoxProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = ClassName;
    RegisterClassExW(&windowClass);
}

void LoadFromFile(HWND box, const std::string& path)
{
    RECT client;
    GetClientRect(box, &client);
    // A client area starts at 0, 0, so right and bottom are its width and height. The file is
    // loaded before Replace runs, so an exception from loading leaves the old picture showing.
    Replace(box, LoadBitmapFile(path, client.right, client.bottom));
}

void SetBitmapData(HWND box, std::span<const std::uint8_t> data)
{
    RECT client;
    GetClientRect(box, &client);
    Replace(box, DecodeBitmap(data, client.right, client.bottom));
}

void ShowBuiltinStrip(HWND box, HINSTANCE instance)
{
    SetBitmapData(box, BuiltinStrip(instance));
}

// The reference is to the box's own bitmap: a later load changes what it shows, and it dies with
// the box.
const TBitmap& Bitmap(HWND box)
{
    return PictureOf(box)->Decoded;
}

} // namespace ImageBox
