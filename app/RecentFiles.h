#pragma once
// The questionnaire files opened or saved last, newest first, kept in the user's settings, each with
// the order code it held then.

#include <QList>
#include <QString>

struct TRecentFile {
    QString Path;
    QString OrderCode; // empty when the questionnaire had no complete configuration
    friend bool operator==(const TRecentFile&, const TRecentFile&) = default;
};

class TRecentFiles {
public:
    static constexpr int MaxFiles = 8;

    // The list in the settings file ASettingsPath (an INI file); in the user's settings of the program
    // when empty.
    explicit TRecentFiles(QString ASettingsPath = QString());

    QList<TRecentFile> Files() const;
    // AFile goes first; an older entry of the same file goes; the list keeps MaxFiles.
    void Add(const TRecentFile& AFile);
    void Remove(const QString& APath);
    void Clear();

private:
    void Store(const QList<TRecentFile>& AFiles) const;

    QString FSettingsPath;
};

// The text of a recent file's entry: its name, then its order code after a dash when it has one.
QString RecentFileText(const TRecentFile& AFile);
