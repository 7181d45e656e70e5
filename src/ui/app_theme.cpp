#include "app_theme.h"

QColor AppTheme::alpha(const QColor &color, qreal opacity) const
{
    QColor result = color;
    result.setAlphaF(float(opacity));
    return result;
}
