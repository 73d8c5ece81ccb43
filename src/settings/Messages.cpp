/*
 * Routes message boxes and questions through one replaceable service. messages() hands out the
 * installed service, or else a fallback that prints to stderr and answers the default button.
 * showMessage asks an information question with only OK, and ScriptedMessages records each
 * question before answering from its queue.
 */
#include "settings/Messages.h"
#include <cstdio>

namespace tomelia {

namespace {
class StderrMessages : public MessageService {
public:
    MsgButton ask(const QString& text, const QString& caption, MsgIcon, int, MsgButton def) override
    {
        // The caption, when given, prefixes the text as "caption: text".
        const QByteArray out = (caption.isEmpty() ? text : caption + ": " + text).toUtf8();
        std::fprintf(stderr, "%s\n", out.constData());
        return def;
    }
};
StderrMessages g_fallback;
MessageService* g_service = nullptr;
}

MessageService& messages() { return g_service ? *g_service : g_fallback; }
void setMessageService(MessageService* service) { g_service = service; }

void showMessage(const QString& text, const QString& caption)
{
    messages().ask(text, caption, MsgIcon::Information, int(MsgButton::Ok), MsgButton::Ok);
}

MsgButton ScriptedMessages::ask(const QString& text, const QString& caption, MsgIcon icon,
                                int buttons, MsgButton defaultButton)
{
    asked.append({text, caption, icon, buttons, defaultButton});
    if (answers.isEmpty())
        return defaultButton;
    return answers.takeFirst();
}

} // namespace tomelia
