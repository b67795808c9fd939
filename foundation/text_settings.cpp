// The settings and store look-ups that the text routines consult.
#include "foundation/text_settings.h"

TxtCfg global_txt_cfg = {
    /*urlMoreSchemes*/ 0,
    /*textCharset*/ 0,
    /*passwordKey*/ kTxtScbPasKeyDefault,
    /*languageBase*/ 0,
    /*sendAccount*/ nullptr,
    /*replyQuote*/ nullptr,
    /*quoteMark*/ nullptr,
    /*nicknameAddresses*/ nullptr,
};
