#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The live channel search: accent folding and the all-words match.
namespace ChannelSearch {

// Lower-cases, then maps each of "áàâãäåéèêëíìîïóòôõöúùûüçñ" to the letter at the same place in
// "aaaaaaeeeeiiiiooooouuuucn"; every other character stays.
QString fold(QStringView text);

// fold(trim(text)) split at runs of white space; empty for a text of spaces only.
QStringList words(const QString &text);

// True when the folded name contains every word (any order); always true for no words.
bool matchesAll(QStringView foldedName, const QStringList &words);

} // namespace ChannelSearch
