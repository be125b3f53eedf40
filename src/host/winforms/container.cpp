#include "host/winforms/container.h"

#include "host/winforms/fonts.h"
#include "host/windows/win32.h"
#include "host/winforms/window_procedure.h"

namespace winforms {

Container::Container(Control& parent, std::string name, std::string_view caption, const Bounds& bounds)
    : Control(parent, std::move(name), {ContainerClass(), caption, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, bounds}) {}

Panel::Panel(Control& parent, std::string name, const Bounds& bounds) : Container(parent, std::move(name), "", bounds) {}

void Panel::Paint(ContextHandle context) {
  RECT rect;
  GetClientRect(Handle(), &rect);
  DrawEdge(context, &rect, BDR_RAISEDINNER, BF_RECT);
}

GroupBox::GroupBox(Control& parent, std::string name, std::string_view caption, const Bounds& bounds,
                   FontHandle caption_font)
    : Container(parent, std::move(name), caption, bounds), caption_font_(caption_font) {}

FontHandle GroupBox::CaptionFont() const { return FontAtDpi(caption_font_, Dpi()); }

void GroupBox::Paint(ContextHandle context) {
  RECT rect;
  GetClientRect(Handle(), &rect);
  HGDIOBJ old_font = SelectObject(context, CaptionFont());
  TEXTMETRICW metrics;
  GetTextMetricsW(context, &metrics);
  // The frame runs through the middle of the caption's line.
  RECT frame = rect;
  frame.top += metrics.tmHeight / 2;
  DrawEdge(context, &frame, EDGE_ETCHED, BF_RECT);
  const std::wstring caption = host::win32::Wide(Text());
  if (!caption.empty()) {
    SIZE size;
    GetTextExtentPoint32W(context, caption.c_str(), static_cast<int>(caption.size()), &size);
    RECT caption_rect = {Scaled(8), 0, Scaled(8) + size.cx, size.cy};
    SetBkColor(context, GetSysColor(COLOR_BTNFACE));
    SetTextColor(context, GetSysColor(IsWindowEnabled(Handle()) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    ExtTextOutW(context, caption_rect.left, caption_rect.top, ETO_OPAQUE, &caption_rect, caption.c_str(),
                static_cast<UINT>(caption.size()), nullptr);
  }
  SelectObject(context, old_font);
}

}  // namespace winforms
