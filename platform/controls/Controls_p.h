#pragma once
// What the controls layer's units share; not part of the API.

namespace qel::ControlsPrivate {

// The properties a scrolling container publishes: scroll boxes and frames.
inline constexpr const char* ScrollingContainerProperties[] = {
    "Align",   "Color",         "Font",          "ParentColor", "ParentFont",
    "Visible", "HorzScrollBar", "VertScrollBar", "OnClick",     "OnResize"};

}  // namespace qel::ControlsPrivate
