/*
 * Makes the window's font for a dpi and derives the layout's scale from it, by comparing the text
 * height of that font with the one at the design dpi.
 */
#include "win32/TFormFont.h"

#include "form/TMainFormLayout.h"
#include "platform/WindowsText.h"

#include <string>

namespace {

int TextHeight(HFONT font)
{
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics {};
    GetTextMetricsW(dc, &metrics);
    // The old font goes back in before the DC is released, so that the caller can delete the
    // measured one.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return metrics.tmHeight;
}

} // namespace

HFONT CreateFormFont(UINT dpi)
{
    const std::wstring family = Utf16ShownFromUtf8(MainFormWindow.FontName);
    return CreateFontW(MulDiv(MainFormWindow.FontHeight, static_cast<int>(dpi), MainFormWindow.DesignDpi), 0, 0, 0,
        FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
        DEFAULT_PITCH | FF_DONTCARE, family.c_str());
}

TLayoutScale ScaleFor(HFONT font, UINT dpi)
{
    return LayoutScaleFor(static_cast<int>(dpi), MainFormWindow.DesignDpi, [font] {
        // The design font lives just for this measurement; the font passed in stays the caller's.
        const HFONT design = CreateFormFont(static_cast<UINT>(MainFormWindow.DesignDpi));
        const int designHeight = TextHeight(design);
        DeleteObject(design);
        return TTextHeights {TextHeight(font), designHeight};
    });
}
