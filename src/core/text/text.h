// Shared text helpers of the core: UTF-8, Unicode properties and case
// mappings, Base64, percent-encoding and digests.
#pragma once

#include "core/text/base64.h"
#include "core/text/digest.h"
#include "core/text/percent.h"
#include "core/text/unicode.h"
#include "core/text/utf8.h"
