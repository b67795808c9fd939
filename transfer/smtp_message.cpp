#include "transfer/smtp_message.h"

#include <string>

#include "shell/progress_window.h"
#include "transfer/body_attachments.h"
#include "transfer/body_text.h"
#include "transfer/outgoing_headers.h"
#include "transfer/send_state.h"
#include "transfer/smtp.h"
#include "transfer/tcp_connection.h"

SInt16 ThrCmdSndSmtBodTal(WindowRef window)
{
    const SndMsg *msg = ThrSndMsg(window);
    if (msg && msg->multipart)
        if (SInt16 err = ThrBodBnd(window, true))
            return err;
    return SmtDatEnd(window);
}

namespace {

// The dialogue up to the end of the data; *inData tells whether it stopped
// between DATA and the reply to its end.
[[nodiscard]] SInt16 SmtMsg(WindowRef window, const AdsEnt *const *recipients, UInt32 count, const Weg *doc, UInt32 size,
              bool *inData)
{
    const SndMsg *msg = ThrSndMsg(window);
    const WegEmt *from = FleWegFndBid(doc, kSndHedFrmCts);
    Handle fromText = FleWegGetSchTxt(from);
    const std::string sender = fromText && *fromText ? std::string(*fromText, size_t(GetHandleSize(fromText))) : "";
    if (SInt16 err = ThrCmdSndSmtInt(window, from ? sender.c_str() : nullptr, recipients, count, nullptr))
        return err;
    *inData = true;
    WinPgsBarSetTot(window, SInt32(size + (msg ? msg->attachmentBytes : 0)));
    WinPgsTxtSetIdx(window, 48, nullptr);
    if (SInt16 err = ThrCmdSndSmtHed(window, doc))
        return err;
    WinPgsTxtSetIdx(window, 49, nullptr);
    const WegEmt *body = FleWegFndBid(doc, kWegBody);
    const WegEmt *footer = FleWegFndBid(doc, kWegFooter);
    if (SInt16 err = ThrCmdSndSmtBodTxt(window, body, footer))
        return err;
    if (SInt16 err = ThrCmdSndSmtBodObj(window, body, footer))
        return err;
    WinPgsBarMaxCrt(window);
    // From here a failure is the network's (which drops the connection
    // itself) or the server's answer to the end.
    *inData = false;
    return ThrCmdSndSmtBodTal(window);
}

}  // namespace

SInt16 ThrCmdSndSmt(WindowRef window, const AdsEnt *const *recipients, UInt32 count, const Weg *doc, UInt32 size)
{
    bool inData = false;
    SInt16 err = SmtMsg(window, recipients, count, doc, size, &inData);
    // A message that failed half-sent must not be ended: a QUIT would only
    // be more data to the server, which would wait for the end that never
    // comes.  Dropping the connection makes it discard the partial message.
    if (err && inData)
        if (OtpAsyEpt *ept = OtpAsyEptGet(window))
            __atomic_fetch_or(&ept->bits.state, kOtpAsyAbt, __ATOMIC_SEQ_CST);
    OtpAsyCls(window);
    return err;
}
