#pragma once
// The four template objects of the in-house full-screen formats: "Interstitials ads portrait",
// "Interstitials ads landscape", "Video reward ads portrait" and "Video reward ads landscape",
// each a canvas of its own above the game's screens and panels.
// Thread safety: main thread only.

namespace QOR::Ads::Format {

/// Registers the four templates with the resources (once per process).
void RegisterFormatTemplates();

}  // namespace QOR::Ads::Format
