#pragma once
// The OpenAPI 3.1 description of rk38-cli serve (GET /v1/openapi.json), generated from the routes, the
// catalogue (each row's values as an enum), the document's rules and the service's limits, so that it
// cannot drift from what the service takes and answers.

#include "cli/HttpService.h"
#include "report/QuestionnaireJson.h"

namespace rk38 {

TJson OpenApiDocument(const TServiceLimits& ALimits);

} // namespace rk38
