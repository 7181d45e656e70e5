#pragma once

// Drives the real binary through the X server as a person would: keys and clicks with xdotool, the
// screen read back with xwd. Every program named here comes from scripts/install-deps.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

#include "support/input_hook.h"

namespace XDriver {

// "" when every tool is on the PATH, else one line naming what is missing and where it comes from.
inline QString missingTools()
{
    static const QHash<QString, QString> packages{{QStringLiteral("xdotool"), QStringLiteral("xdotool")},
                                                  {QStringLiteral("xwd"), QStringLiteral("x11-apps")},
                                                  {QStringLiteral("ffmpeg"), QStringLiteral("ffmpeg")}};
    QStringList missing;
    for (auto it = packages.cbegin(); it != packages.cend(); ++it)
        if (QStandardPaths::findExecutable(it.key()).isEmpty())
            missing << it.key() + QStringLiteral(" (package ") + it.value() + QLatin1Char(')');
    if (missing.isEmpty())
        return {};
    missing.sort();
    return QStringLiteral("missing tools: ") + missing.join(QStringLiteral(", "))
           + QStringLiteral("; run scripts/install-deps");
}

inline bool run(const QString &program, const QStringList &arguments, QByteArray *out = nullptr)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

inline bool key(const QString &name)
{
    if (beforeInput())
        beforeInput()();
    return run(QStringLiteral("xdotool"), {QStringLiteral("key"), name});
}

inline bool type(const QString &text)
{
    if (beforeInput())
        beforeInput()();
    return run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

// The rectangle on the screen of the visible window of that process (there is no window manager).
inline QRect windowOf(qint64 pid)
{
    QByteArray ids;
    if (!run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--pid", QString::number(pid)}, &ids))
        return {};
    const QByteArray id = ids.trimmed().split('\n').last();
    QByteArray out;
    if (!run(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", QString::fromLatin1(id)}, &out))
        return {};
    QHash<QString, int> v;
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> kv = line.split('=');
        if (kv.size() == 2)
            v.insert(QString::fromLatin1(kv[0]), kv[1].toInt());
    }
    return {v.value("X"), v.value("Y"), v.value("WIDTH"), v.value("HEIGHT")};
}

// The whole screen, also written as screenshots/<name>.png in the build tree for people to look at.
inline QImage screen(const QString &name)
{
    QDir dir(QCoreApplication::applicationDirPath());
    dir.mkpath(QStringLiteral("screenshots"));
    const QString xwd = dir.filePath(QStringLiteral("screenshots/") + name + QStringLiteral(".xwd"));
    const QString png = dir.filePath(QStringLiteral("screenshots/") + name + QStringLiteral(".png"));
    // Never an older picture of the same name: a capture that fails fails the test.
    QFile::remove(png);
    // The root window has no alpha: the fourth byte of its pixels is padding, whatever a program's
    // OpenGL left there, and the screen ignores it; so does the picture.
    const bool taken = run(QStringLiteral("xwd"), {"-root", "-silent", "-out", xwd})
                       && run(QStringLiteral("ffmpeg"),
                              {"-loglevel", "error", "-y", "-i", xwd, "-pix_fmt", "rgb24", png});
    QFile::remove(xwd);
    QImage image(png);
    if (!taken || image.isNull())
        QTest::qFail(qPrintable(QStringLiteral("no screenshot ") + name), __FILE__, __LINE__);
    return image;
}

// The share of sampled pixels in the rectangle that are not near black.
inline double litShare(const QImage &image, const QRect &r)
{
    int lit = 0, total = 0;
    for (int y = r.top(); y < r.bottom(); y += 6)
        for (int x = r.left(); x < r.right(); x += 6) {
            if (!image.valid(x, y))
                continue;
            const QColor c = image.pixelColor(x, y);
            lit += (c.red() + c.green() + c.blue()) > 60 ? 1 : 0;
            ++total;
        }
    return total ? double(lit) / total : 0;
}

} // namespace XDriver
