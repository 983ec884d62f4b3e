#pragma once
// Numbered messages between components: sent (handled at once) or posted (queued until the
// application processes messages; dropped when the receiver has been freed meanwhile).
#include "platform/classes/Components.h"

namespace qel {

constexpr Cardinal WM_NULL = 0x0000, WM_MOVE = 0x0003, WM_SIZE = 0x0005, WM_SETTEXT = 0x000C, WM_PAINT = 0x000F,
                   WM_CLOSE = 0x0010, WM_ERASEBKGND = 0x0014, WM_GETDLGCODE = 0x0087, WM_KEYDOWN = 0x0100,
                   WM_KEYUP = 0x0101, WM_CHAR = 0x0102, WM_HSCROLL = 0x0114, WM_VSCROLL = 0x0115,
                   WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202, WM_LBUTTONDBLCLK = 0x0203,
                   WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205, WM_RBUTTONDBLCLK = 0x0206,
                   WM_MBUTTONDOWN = 0x0207, WM_MBUTTONUP = 0x0208, WM_MOUSEWHEEL = 0x020A, WM_USER = 0x0400;
// Buttons and keys held during a mouse message (WParam; the wheel's distance is in its high word).
constexpr WPARAM MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8, MK_MBUTTON = 0x10;
// Scroll codes of WM_HSCROLL / WM_VSCROLL.
constexpr WPARAM SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2, SB_PAGELEFT = 2,
                 SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6,
                 SB_BOTTOM = 7, SB_ENDSCROLL = 8;
// Virtual key codes in WParam of WM_KEYDOWN.
constexpr WPARAM VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12,
                 VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
                 VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
                 VK_F1 = 0x70, VK_F11 = 0x7A, VK_F12 = 0x7B;
constexpr LRESULT DLGC_WANTARROWS = 1;
// Notifications the controls send themselves.
constexpr Cardinal CM_BASE = 0xB000, CM_PARENTFONTCHANGED = CM_BASE + 8, CM_PARENTCOLORCHANGED = CM_BASE + 9,
                   CM_VISIBLECHANGED = CM_BASE + 11, CM_COLORCHANGED = CM_BASE + 13, CM_FONTCHANGED = CM_BASE + 14,
                   CM_TEXTCHANGED = CM_BASE + 18;

// Dispatches at once; 0 for no receiver. A handler's exception goes to HandleComponentException
// and does not reach the sender (TComponent::Perform is the unguarded call).
LRESULT SendMessage(TComponent* target, Cardinal msg, WPARAM wParam = 0, LPARAM lParam = 0);
// Queues the message; false for no receiver. When a Qt application object exists the queue is
// also drained from its event loop.
bool PostMessage(TComponent* target, Cardinal msg, WPARAM wParam = 0, LPARAM lParam = 0);
// Runs what is queued, including what handlers post meanwhile (up to a bound, so that a handler
// posting to itself cannot hold the caller forever). Each handler's exception goes to
// HandleComponentException. Returns the number of messages handled.
Integer ProcessPostedMessages();
Integer PostedMessageCount();
// Drops what is queued for target.
void RemovePostedMessages(TComponent* target);

} // namespace qel
