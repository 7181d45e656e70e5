/*
 * Helpers of the theme: a colour at a new opacity, a grade's colour, and one shared instance.
 */
#include "app_theme.h"

QColor AppTheme::alpha(const QColor &color, qreal opacity) const
{
    QColor result = color;
    result.setAlphaF(float(opacity));
    return result;
}

QColor AppTheme::gradeColor(int grade) const
{
    // Any grade outside 0..5 falls back to index 5.
    return gradeColors[grade >= 0 && grade < 6 ? grade : 5];
}

const AppTheme &AppTheme::instance()
{
    static const AppTheme theme;
    return theme;
}
