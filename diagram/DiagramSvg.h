// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The diagram as an SVG document: readable printed on one A4 page, and
/// zoomable in a browser since every shape stays a vector.

#include <string>

namespace vellaro {

struct Diagram;

/// The SVG text of @p diagram, UTF-8; @p title names it (the image's file name).
std::string diagramSvg(const Diagram& diagram, const std::string& title);

} // namespace vellaro
