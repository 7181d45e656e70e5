/*
 * Holds the application's single dark palette and control metrics as plain values; darkTheme()
 * fills the colour fields, while the widths, radii, font size, minimum height and animation time
 * keep the defaults declared on the fields.
 */
#pragma once

#include <QString>

// The one dark theme. Colours as "#RRGGBB"; sizes in points.
struct AppTheme
{
    bool dark = true;
    QString primary;
    QString onPrimary;
    QString secondary;
    QString error;
    QString background;
    QString onBackground;
    QString surface;
    QString onSurface;
    QString fieldFill;
    QString fieldOutline;
    QString fieldLabel;
    int fieldOutlineWidth = 1;
    int fieldFocusedOutlineWidth = 2;
    int fieldRadius = 12;
    QString buttonText;
    int buttonFontSize = 16;
    int buttonMinHeight = 54;
    int buttonRadius = 12;
    int themeAnimationMs = 200;

    // `AppTheme.dark()`; "dark" is also the brightness flag, hence the accessor name.
    static AppTheme darkTheme()
    {
        // Only the colour strings are set here; dark stays true and every size keeps its field
        // default, so changing a size means changing its declaration above.
        AppTheme t;
        t.primary = QStringLiteral("#E50914");
        t.onPrimary = QStringLiteral("#000000");
        t.secondary = QStringLiteral("#03DAC6");
        t.error = QStringLiteral("#CF6679");
        t.background = QStringLiteral("#0A0A0A");
        t.onBackground = QStringLiteral("#FFFFFF");
        t.surface = QStringLiteral("#1A1A1A");
        t.onSurface = QStringLiteral("#FFFFFF");
        t.fieldFill = QStringLiteral("#1A1A1A");
        t.fieldOutline = QStringLiteral("#333333");
        t.fieldLabel = QStringLiteral("#999999");
        t.buttonText = QStringLiteral("#FFFFFF");
        return t;
    }
};
