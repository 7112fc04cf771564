// SPDX-License-Identifier: MIT
#pragma once

#include "PaintPlan.h"

#include <QColor>
#include <QFont>
#include <QRectF>

#include <optional>

class QPainter;

namespace vellaro {

/// The palette's colour as Qt's, its opacity kept.
QColor toQColor(Colour colour);

/// Paints @p plan with @p painter, its texts in @p font at the plan's size;
/// the layers wholly outside @p needed, when given, are left out.
void paintPlan(QPainter& painter, const PaintPlan& plan, const QFont& font,
               const std::optional<QRectF>& needed = std::nullopt);

/// The width of @p text in @p font at the plan's text size, for the plan's rules.
double planTextWidth(const QFont& font, double textSize, const std::string& text);

} // namespace vellaro
