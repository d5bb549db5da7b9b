// How the shared settings library marks what it exports. The library is
// built with hidden visibility, so only functions declared with SHAREDBUF_API
// can be imported by the programs; they have C linkage and let no exception
// out.
#pragma once

#define SHAREDBUF_API extern "C" __attribute__((visibility("default")))
