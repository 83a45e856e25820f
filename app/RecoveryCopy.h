#pragma once
// The recovery copy of a questionnaire with unsaved changes: kept every few seconds in the user's data
// folder with the durable save, so that a crash, a kill or a power cut loses at most those seconds. A
// normal close removes it; a SIGTERM (a logout) writes it once more, asks nothing and ends the program.

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QSocketNotifier;
class QTimer;

class TRecoveryCopy : public QObject {
public:
    static constexpr int IntervalMilliseconds = 3000;

    // AUnsaved gives the file's text while the questionnaire has unsaved changes, nothing otherwise.
    // The copy is APath; the user's data folder's "recovery.rk38.json" when empty.
    TRecoveryCopy(QObject* AParent, std::function<std::optional<std::string>()> AUnsaved,
                  QString APath = QString());
    ~TRecoveryCopy() override;

    QString Path() const { return FPath; }
    // Whether a copy from an earlier run is there.
    bool Left() const;
    // Writes the copy now (removes it when nothing is unsaved); the timer does this by itself.
    void Keep();
    // Removes the copy (a normal close, or a copy the user did not want back).
    void Remove();

    // Ends the program on SIGTERM after writing the copy, without asking anything. Once per program.
    void KeepOnTerminate();

private:
    std::function<std::optional<std::string>()> FUnsaved;
    QString FPath;
    QTimer* FTimer;
    std::optional<std::string> FWritten;
    QSocketNotifier* FTerminate = nullptr;
};
