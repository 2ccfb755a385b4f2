// The format's id, by which the host's formats name it. Header-only, so that
// the host program and the tools can use it without linking the plug-in.
#pragma once

namespace brv::ie {

// A format handed to the factories is this one when its id equals this text.
inline constexpr wchar_t k_format_id[] = L"{99A8F17D-F47E-4447-98FB-138DB80B2526}";

} // namespace brv::ie
