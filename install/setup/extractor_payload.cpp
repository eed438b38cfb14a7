/*
 * Gives the shared payload block its single definition, starting without data.
 */
#include "extractor_payload.h"

ExtractorPayloadBlock gExtractorPayload = {nullptr, 0};
