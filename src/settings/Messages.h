#pragma once
// The one road by which core code talks to the person: message boxes and questions.
// The program installs a widget-based implementation; tests install a scripted one
// that records every question and answers from a queue; the command line prints.
#include <QString>
#include <QStringList>

namespace tomelia {

enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgButton { Ok = 1, Cancel = 2, Yes = 4, No = 8 };

class MessageService {
public:
    virtual ~MessageService() = default;
    // Shows text with the given buttons (an OR of MsgButton values) and returns the one chosen.
    virtual MsgButton ask(const QString& text, const QString& caption, MsgIcon icon,
                          int buttons, MsgButton defaultButton) = 0;
};

// The service in use; never null (falls back to one that writes to stderr and answers the default).
MessageService& messages();
// Installs a service (not owned) or, with nullptr, puts the fallback back.
void setMessageService(MessageService* service);

// A plain information box with an OK button.
void showMessage(const QString& text, const QString& caption = QString());

// Answers questions from a queue and keeps what was asked; used by tests and scripted runs.
class ScriptedMessages : public MessageService {
public:
    struct Asked { QString text, caption; MsgIcon icon; int buttons; MsgButton defaultButton; };
    QList<Asked> asked;
    QList<MsgButton> answers;   // consumed from the front; when empty, the default button is taken
    MsgButton ask(const QString& text, const QString& caption, MsgIcon icon,
                  int buttons, MsgButton defaultButton) override;
};

} // namespace tomelia
