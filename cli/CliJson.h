#pragma once
// The JSON documents of rk38-cli are the questionnaire documents of the core.

#include "report/QuestionnaireJson.h"
