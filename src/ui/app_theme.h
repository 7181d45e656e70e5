/*
 * A read-only theme: every value is a const member set in the class body and exposed to QML as a
 * CONSTANT property read straight from that member, so nothing changes after construction. The QML
 * engine makes its own singleton through the default constructor, and C++ reads instance(), a
 * separate object built on first use; both hold the same values. Opaque colours go through rgb,
 * which ignores any alpha byte, while the few translucent fills are built with their alpha
 * directly.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The one dark theme: every colour, font and shared size of the interface. QML reads it as the
// singleton `Theme`; C++ reads the same values from an instance.
class AppTheme : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON

    Q_PROPERTY(bool dark MEMBER dark CONSTANT)
    Q_PROPERTY(QColor primary MEMBER primary CONSTANT)
    Q_PROPERTY(QColor textOnPrimary MEMBER textOnPrimary CONSTANT)
    Q_PROPERTY(QColor secondary MEMBER secondary CONSTANT)
    Q_PROPERTY(QColor error MEMBER error CONSTANT)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor textOnBackground MEMBER textOnBackground CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor textOnSurface MEMBER textOnSurface CONSTANT)
    Q_PROPERTY(QColor fieldFill MEMBER fieldFill CONSTANT)
    Q_PROPERTY(QColor fieldOutline MEMBER fieldOutline CONSTANT)
    Q_PROPERTY(QColor fieldLabel MEMBER fieldLabel CONSTANT)
    Q_PROPERTY(QColor buttonText MEMBER buttonText CONSTANT)

    Q_PROPERTY(QColor white MEMBER white CONSTANT)
    Q_PROPERTY(QColor black MEMBER black CONSTANT)
    Q_PROPERTY(QColor dimText MEMBER dimText CONSTANT)
    Q_PROPERTY(QColor softText MEMBER softText CONSTANT)
    Q_PROPERTY(QColor mutedText MEMBER mutedText CONSTANT)
    Q_PROPERTY(QColor hintText MEMBER hintText CONSTANT)
    Q_PROPERTY(QColor dialogBorder MEMBER dialogBorder CONSTANT)
    Q_PROPERTY(QColor neutralButton MEMBER neutralButton CONSTANT)
    Q_PROPERTY(QColor sidebar MEMBER sidebar CONSTANT)
    Q_PROPERTY(QColor sidebarDivider MEMBER sidebarDivider CONSTANT)
    Q_PROPERTY(QColor noticeFill MEMBER noticeFill CONSTANT)
    Q_PROPERTY(QColor loginPanel MEMBER loginPanel CONSTANT)
    Q_PROPERTY(QColor miniListPanel MEMBER miniListPanel CONSTANT)

    Q_PROPERTY(QColor brand MEMBER brand CONSTANT)
    Q_PROPERTY(QColor brandLight MEMBER brandLight CONSTANT)
    Q_PROPERTY(QColor brandPale MEMBER brandPale CONSTANT)
    Q_PROPERTY(QColor splashBackdrop MEMBER splashBackdrop CONSTANT)
    Q_PROPERTY(QColor amber MEMBER amber CONSTANT)
    Q_PROPERTY(QColor green MEMBER green CONSTANT)
    Q_PROPERTY(QColor errorRed MEMBER errorRed CONSTANT)
    Q_PROPERTY(QColor lightRed MEMBER lightRed CONSTANT)
    Q_PROPERTY(QColor lightBlue MEMBER lightBlue CONSTANT)

    Q_PROPERTY(QColor kidGreen MEMBER kidGreen CONSTANT)
    Q_PROPERTY(QColor kidDeepGreen MEMBER kidDeepGreen CONSTANT)
    Q_PROPERTY(QColor kidOrange MEMBER kidOrange CONSTANT)
    Q_PROPERTY(QColor kidYellow MEMBER kidYellow CONSTANT)
    Q_PROPERTY(QColor kidBlue MEMBER kidBlue CONSTANT)
    Q_PROPERTY(QColor kidPurple MEMBER kidPurple CONSTANT)
    Q_PROPERTY(QColor kidPink MEMBER kidPink CONSTANT)

    Q_PROPERTY(QString fontFamily MEMBER fontFamily CONSTANT)
    Q_PROPERTY(QString iconFont MEMBER iconFont CONSTANT)
    Q_PROPERTY(QString emojiFont MEMBER emojiFont CONSTANT)

    Q_PROPERTY(int fieldOutlineWidth MEMBER fieldOutlineWidth CONSTANT)
    Q_PROPERTY(int fieldFocusedOutlineWidth MEMBER fieldFocusedOutlineWidth CONSTANT)
    Q_PROPERTY(int fieldRadius MEMBER fieldRadius CONSTANT)
    Q_PROPERTY(int buttonFontSize MEMBER buttonFontSize CONSTANT)
    Q_PROPERTY(int buttonMinHeight MEMBER buttonMinHeight CONSTANT)
    Q_PROPERTY(int buttonRadius MEMBER buttonRadius CONSTANT)
    Q_PROPERTY(int animationMs MEMBER animationMs CONSTANT)
    Q_PROPERTY(int focusAnimationMs MEMBER focusAnimationMs CONSTANT)
    // The application's pictures; a screen may be given another root (a missing one shows fallbacks).
    Q_PROPERTY(QUrl assetRoot MEMBER assetRoot CONSTANT)

public:
    // Default-constructible with no arguments, which the QML engine needs to create the singleton.
    explicit AppTheme(QObject *parent = nullptr) : QObject(parent) {}

    // `color` at `opacity` (0..1): the translucent fills, scrims and hairlines drawn from theme colours.
    Q_INVOKABLE QColor alpha(const QColor &color, qreal opacity) const;
    // The colour of a connection grade (excellent, good, fair, poor, terrible, offline: 0..5).
    Q_INVOKABLE QColor gradeColor(int grade) const;
    // The one theme, for models that hand a colour to their view.
    static const AppTheme &instance();

    const bool dark = true;
    const QColor primary = rgb(0xE50914);
    const QColor textOnPrimary = rgb(0x000000);
    const QColor secondary = rgb(0x03DAC6);
    const QColor error = rgb(0xCF6679);
    const QColor background = rgb(0x0A0A0A);
    const QColor textOnBackground = rgb(0xFFFFFF);
    const QColor surface = rgb(0x1A1A1A);
    const QColor textOnSurface = rgb(0xFFFFFF);
    const QColor fieldFill = rgb(0x1A1A1A);
    const QColor fieldOutline = rgb(0x333333);
    const QColor fieldLabel = rgb(0x999999);
    const QColor buttonText = rgb(0xFFFFFF);

    // Indexed by gradeColor in grade order 0..5. There is no Q_PROPERTY for it, so QML reaches
    // these colours only through gradeColor.
    const QColor gradeColors[6] = {rgb(0x22C55E), rgb(0x84CC16), rgb(0xEAB308), rgb(0xF97316), rgb(0xEF4444), rgb(0x6B7280)};

    const QColor white = rgb(0xFFFFFF);
    const QColor black = rgb(0x000000);
    const QColor dimText = rgb(0x999999);
    const QColor softText = rgb(0xCCCCCC);
    const QColor mutedText = rgb(0xBBBBBB);
    const QColor hintText = rgb(0xDDDDDD);
    const QColor dialogBorder = rgb(0x3A3A3A);
    const QColor neutralButton = rgb(0x333333);
    const QColor sidebar = rgb(0x111111);
    const QColor sidebarDivider = rgb(0x222222);
    // fromRgba keeps the top byte as alpha, unlike rgb, which makes the colour opaque.
    const QColor noticeFill = QColor::fromRgba(0xE6303030);
    // Components run 0..1 with alpha last, so both panels are translucent.
    const QColor loginPanel = QColor::fromRgbF(0.07f, 0.07f, 0.1f, 0.85f);
    const QColor miniListPanel = QColor::fromRgbF(0.05f, 0.05f, 0.05f, 0.88f);

    const QColor brand = rgb(0x7B68EE);
    const QColor brandLight = rgb(0x9B8CFF);
    const QColor brandPale = rgb(0xB9B2F5);
    const QColor splashBackdrop = rgb(0x0A0A14);
    const QColor amber = rgb(0xFFC107);
    const QColor green = rgb(0x4CAF50);
    const QColor errorRed = rgb(0xF44336);
    const QColor lightRed = rgb(0xEF9A9A);
    const QColor lightBlue = rgb(0x81D4FA);

    // The settings' item tints beside green, errorRed, amber and primary.
    const QColor orange = rgb(0xFF9800);
    // These tints, like orange above, have no Q_PROPERTY: only C++ reads them, through instance().
    const QColor blue = rgb(0x2196F3);
    const QColor purple = rgb(0x9C27B0);
    const QColor teal = rgb(0x009688);
    const QColor blueGrey = rgb(0x607D8B);
    const QColor grey = rgb(0x9E9E9E);

    const QColor kidGreen = rgb(0x66BB6A);
    const QColor kidDeepGreen = rgb(0x43A047);
    const QColor kidOrange = rgb(0xFF7043);
    const QColor kidYellow = rgb(0xFFB300);
    const QColor kidBlue = rgb(0x42A5F5);
    const QColor kidPurple = rgb(0xAB47BC);
    const QColor kidPink = rgb(0xE91E63);

    // Family names only; Qt falls back to another font when a family is not available.
    const QString fontFamily = QStringLiteral("Roboto");
    const QString iconFont = QStringLiteral("Material Icons");
    const QString emojiFont = QStringLiteral("Noto Color Emoji");

    const int fieldOutlineWidth = 1;
    const int fieldFocusedOutlineWidth = 2;
    const int fieldRadius = 12;
    const int buttonFontSize = 16;
    const int buttonMinHeight = 54;
    const int buttonRadius = 12;
    // Durations in milliseconds; focus moves animate faster than other transitions.
    const int animationMs = 200;
    const int focusAnimationMs = 150;
    // The trailing slash lets a file name be appended directly to form an image URL in the Qt
    // resources.
    const QUrl assetRoot{QStringLiteral("qrc:/Velkaran/Ui/assets/images/")};

private:
    // QColor::fromRgb ignores the alpha byte of a QRgb, so every colour built here is fully
    // opaque.
    static QColor rgb(QRgb value) { return QColor::fromRgb(value); }
};
