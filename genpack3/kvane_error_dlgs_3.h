// More standard message dialogs, as in kvane_error_dlgs_2: texts from the
// message catalogue, shown centred on `form` (an opaque handle, or nullptr).
#pragma once

#include "platform/rtl/ustring.h"

namespace kn::Kvane_error_dlgs_3 {

bool ToSeeConcgramDetailsGetWordsIntoListbox(void* form);
bool ClustersContainingStopListWordsExcluded(void* form);
bool IgnorePunctuationInWordClusters(void* form);
int IncludeThisFilename(void* form, const UnicodeString& name);
int SentenceInfoIsWrong(void* form, const UnicodeString& a, const UnicodeString& b);
void BeAwareNetworkIsSlow(void* form);
bool ReferenceTextTooShort(void* form, const UnicodeString& name);
bool SavedOKOpenIndexNow(void* form, const UnicodeString& a, const UnicodeString& b);
bool SavedOKViewNow(void* form, const UnicodeString& a, const UnicodeString& b);
// On Yes the file is opened with its associated program; a failure to open is
// ignored.
void SavedOKOpenNow(void* form, const UnicodeString& file, const UnicodeString& b);

} // namespace kn::Kvane_error_dlgs_3
