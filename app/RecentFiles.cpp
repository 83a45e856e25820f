/*
 * Keeps a short list of files in an INI settings array, newest first. No list is held in memory
 * here: Add and Remove read the stored one through Files, change it and write it back whole
 * through Store, while Clear stores an empty one.
 */
#include "app/RecentFiles.h"

#include <QFileInfo>
#include <QSettings>

#include <memory>
#include <utility>

namespace {

const QString Group = QStringLiteral("RecentFiles");

std::unique_ptr<QSettings> OpenSettings(const QString& APath) {
    if (APath.isEmpty())
        return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("RK38"),
                                           QStringLiteral("RK38"));
    return std::make_unique<QSettings>(APath, QSettings::IniFormat);
}

} // namespace

TRecentFiles::TRecentFiles(QString ASettingsPath) : FSettingsPath(std::move(ASettingsPath)) {}

QList<TRecentFile> TRecentFiles::Files() const {
    const std::unique_ptr<QSettings> settings = OpenSettings(FSettingsPath);
    QList<TRecentFile> files;
    const int count = settings->beginReadArray(Group);
    // Entries without a path are skipped and do not count towards MaxFiles, so the loop is bound
    // by both the stored count and the size of the result.
    for (int i = 0; i < count && files.size() < MaxFiles; ++i) {
        settings->setArrayIndex(i);
        const QString path = settings->value(QStringLiteral("Path")).toString();
        if (!path.isEmpty())
            files.append({path, settings->value(QStringLiteral("OrderCode")).toString()});
    }
    settings->endArray();
    return files;
}

void TRecentFiles::Add(const TRecentFile& AFile) {
    QList<TRecentFile> files = Files();
    // Paths are compared as exact text. With 8 files stored, adding the third again moves it to
    // the front and leaves 8; a new path makes 9, and the last is dropped.
    files.removeIf([&](const TRecentFile& AOld) { return AOld.Path == AFile.Path; });
    files.prepend(AFile);
    while (files.size() > MaxFiles)
        files.removeLast();
    Store(files);
}

void TRecentFiles::Remove(const QString& APath) {
    QList<TRecentFile> files = Files();
    if (files.removeIf([&](const TRecentFile& AOld) { return AOld.Path == APath; }) > 0)
        Store(files);
}

void TRecentFiles::Clear() {
    Store({});
}

void TRecentFiles::Store(const QList<TRecentFile>& AFiles) const {
    const std::unique_ptr<QSettings> settings = OpenSettings(FSettingsPath);
    // The old array goes first: when 8 entries shrink to 3, the keys of the other five would
    // otherwise stay in the settings.
    settings->remove(Group);
    settings->beginWriteArray(Group, static_cast<int>(AFiles.size()));
    for (qsizetype i = 0; i < AFiles.size(); ++i) {
        settings->setArrayIndex(static_cast<int>(i));
        settings->setValue(QStringLiteral("Path"), AFiles[i].Path);
        settings->setValue(QStringLiteral("OrderCode"), AFiles[i].OrderCode);
    }
    settings->endArray();
    settings->sync();
}

QString RecentFileText(const TRecentFile& AFile) {
    const QString name = QFileInfo(AFile.Path).fileName();
    return AFile.OrderCode.isEmpty() ? name : name + QStringLiteral(" — ") + AFile.OrderCode;
}
