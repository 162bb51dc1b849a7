// The design frame every screen is laid out in, in design units; the view shows it with the
// no-border policy. Here so the tools read the same size the app sets.
#pragma once

namespace DesignSize {
constexpr float kWidth = 750.f;
constexpr float kHeight = 1334.f;
}  // namespace DesignSize
