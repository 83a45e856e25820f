/*
 * Builds the OpenAPI description of the HTTP service as one JSON value. OpenApiDocument walks the
 * route table and asks Operation for each route's parameters, body and responses; these point by
 * name into the schemas that Schemas assembles from the catalogue's value lists, the models and
 * the field limits. Because lists and limits are read from the program's own tables, the
 * description follows them when they change. The names passed to Ref must match the keys in
 * Schemas, and the paths compared in Operation must match the route table; nothing here checks
 * either. No state is kept, so each call builds the document anew.
 */
#include "cli/ServiceContract.h"

#include "catalogue/ConstUnit.h"
#include "cli/ServiceRoutes.h"
#include "report/TypedFields.h"

#include <set>
#include <string>

namespace rk38 {

namespace {

// Ref("Model") gives {"$ref": "#/components/schemas/Model"}. A name without a schema of that key
// leaves a dangling reference in the document.
TJson Ref(std::string_view AName) {
    return TJson{{"$ref", "#/components/schemas/" + std::string(AName)}};
}

// A row's value: one of its texts, its position in the full list, or null for unset.
TJson RowValueSchema(TGrid AGrid, int ARow) {
    // The texts keep the order of the full list, so a text's place in the enum is also its integer
    // form: with five values the integers run from 0 to 4. The three branches differ in type, so a
    // value can match at most one of them, as oneOf demands. The row needs at least one value,
    // because the maximum is the unsigned size less one.
    TJson names = TJson::array();
    for (const TParamItem& item : ValueList(AGrid, ARow))
        names.push_back(item.Name);
    return TJson{{"description", std::string(Caption(AGrid, ARow))},
                 {"oneOf",
                  {{{"type", "string"}, {"enum", names}},
                   {{"type", "integer"}, {"minimum", 0}, {"maximum", names.size() - 1}},
                   {{"type", "null"}}}}};
}

// Describes a grid as a tuple: the element at position r follows the schema of row r, so rows must
// be added in grid order. Setting items to false forbids elements after the last row. There is no
// minItems, so a shorter array still fits the schema.
TJson GridSchema(TGrid AGrid) {
    TJson items = TJson::array();
    for (int r = 0; r < RowCount(AGrid); ++r)
        items.push_back(RowValueSchema(AGrid, r));
    return TJson{{"type", "array"}, {"maxItems", RowCount(AGrid)}, {"prefixItems", items}, {"items", false}};
}

TJson ModelSchema() {
    // Several models may share a name, while the values of an enum should be unique, so only the
    // first occurrence is kept: A, B, A becomes A, B. The integer range below still counts every
    // entry, so models with the same name can be told apart by number; 20 entries give 0 to 19.
    std::set<std::string> seen;
    TJson names = TJson::array();
    for (const TModelEntry& m : Models)
        if (seen.insert(std::string(m.Name)).second)
            names.push_back(m.Name);
    return TJson{{"description", "Модель по названию или номеру; 0 — модель намеренно не определена."},
                 {"oneOf",
                  {{{"type", "string"}, {"enum", names}},
                   {{"type", "integer"}, {"minimum", 0}, {"maximum", Models.size() - 1}},
                   {{"type", "null"}}}}};
}

// The model that find requires: a name (every model of that name) or an index from 1, or none.
TJson RequiredModelSchema() {
    // Starts from a copy of ModelSchema and changes only what differs, so the names stay the same
    // in both.
    TJson model = ModelSchema();
    model["description"] = "Модель по названию (все модели с этим названием) или номеру; null — любая.";
    // Position 1 is the integer branch in ModelSchema's oneOf. Reordering the branches there would
    // put this minimum on the wrong one.
    model["oneOf"][1]["minimum"] = 1;
    return model;
}

// One row of find's answer.
TJson FindRowSchema() {
    const TJson count{{"type", "integer"}, {"minimum", 0}};
    const TJson text{{"type", "string"}};
    // The lists in blocked_by are alternatives, and the entries within one list belong together:
    // [["1.2"], ["1.3", "model"]] says that the value becomes possible by dropping 1.2 alone, or
    // by dropping both 1.3 and the model. A null value is allowed, so a client has to be ready for
    // a row without a requirement, although the key itself is required.
    return TJson{{"type", "object"},
                 {"properties",
                  {{"value", {{"type", {"string", "null"}}, {"description", "The row's requirement."}}},
                   {"determined", {{"type", "boolean"}}},
                   {"offered",
                    {{"type", "array"},
                     {"items",
                      {{"type", "object"},
                       {"properties", {{"value", text}, {"configurations", count}, {"codes", count}}},
                       {"required", {"value", "configurations", "codes"}}}}}},
                   {"missing",
                    {{"type", "array"},
                     {"items",
                      {{"type", "object"},
                       {"properties",
                        {{"value", text},
                         {"blocked_by",
                          {{"type", "array"},
                           {"items", {{"type", "array"}, {"items", text}}},
                           {"description", "Every smallest set of the other requirements (\"1.1\"…\"2.6\", "
                                           "\"model\") whose removal admits the value; empty when no "
                                           "configuration has it."}}}}},
                       {"required", {"value", "blocked_by"}}}}}}}},
                 {"required", {"value", "determined", "offered", "missing"}}};
}

TJson FindSchema() {
    const TJson count{{"type", "integer"}, {"minimum", 0}};
    // One row schema serves both grids, so breaker and accessories are read in the same way.
    const TJson rows{{"type", "array"}, {"items", Ref("FindRow")}};
    // The key describe is absent from the required list, so clients must not count on it; the
    // other five keys are required.
    return TJson{
        {"type", "object"},
        {"properties",
         {{"configurations", count},
          {"codes", count},
          {"breaker", rows},
          {"accessories", rows},
          {"models",
           {{"type", "array"},
            {"items",
             {{"type", "object"},
              {"properties", {{"index", count}, {"name", {{"type", "string"}}}, {"configurations", count}}},
              {"required", {"index", "name", "configurations"}}}}}},
          {"describe", Ref("Answer")}}},
        {"required", {"configurations", "codes", "breaker", "accessories", "models"}}};
}

// JSON Schema counts maxLength in characters, not bytes: ten Cyrillic letters count as 10 although
// they take 20 bytes in UTF-8. AMaxChars therefore has to be a limit in characters.
TJson TextSchema(std::size_t AMaxChars) {
    return TJson{{"type", "string"}, {"maxLength", AMaxChars}};
}

TJson Schemas() {
    // The base of the three request documents. The other two are made from copies, so a key added
    // here before the copies reaches them too, while one added afterwards would not. Unknown keys
    // are refused, which lets a misspelt key show up as an error.
    TJson configuration{
        {"type", "object"},
        {"properties",
         {{"breaker", Ref("Breaker")}, {"accessories", Ref("Accessories")}, {"model", Ref("Model")}}},
        {"required", {"breaker"}},
        {"additionalProperties", false}};
    // For a search nothing is compulsory: without the required list even an empty object fits. The
    // model is replaced because 0, a model left undefined on purpose, is no requirement to search
    // by.
    TJson requirements = configuration;
    requirements.erase("required");
    requirements["properties"]["model"] = Ref("RequiredModel");
    // Keeps breaker compulsory and inherits the ban on unknown keys, so each extra field of the
    // questionnaire must be listed among the properties or the schema would reject it. None of the
    // added fields is required.
    TJson questionnaire = configuration;
    questionnaire["properties"]["organisation"] = TextSchema(MaxOneLineFieldChars);
    questionnaire["properties"]["address"] = TextSchema(MaxOneLineFieldChars);
    questionnaire["properties"]["contact"] = TextSchema(MaxOneLineFieldChars);
    questionnaire["properties"]["quantity"] =
        TJson{{"type", "integer"}, {"minimum", MinQuantity}, {"maximum", MaxQuantity}};
    questionnaire["properties"]["notes"] = TextSchema(MaxNotesChars);
    // The values offered by one row; Offers then holds an array of these for each grid, one inner
    // array per row.
    const TJson texts{{"type", "array"}, {"items", {{"type", "string"}}}};
    // These keys are the targets of Ref. Renaming one means changing the Ref calls in this
    // function, in FindSchema and in Operation as well.
    return TJson{
        {"Breaker", GridSchema(TGrid::Breaker)},
        {"Accessories", GridSchema(TGrid::Accessory)},
        {"Model", ModelSchema()},
        {"Configuration", configuration},
        {"Questionnaire", questionnaire},
        {"RequiredModel", RequiredModelSchema()},
        {"Requirements", requirements},
        {"FindRow", FindRowSchema()},
        {"Find", FindSchema()},
        {"Offers",
         {{"type", "object"},
          {"properties",
           {{"table", {{"type", {"string", "null"}}}},
            {"breaker", {{"type", "array"}, {"items", texts}}},
            {"accessories", {{"type", "array"}, {"items", texts}}}}},
          {"required", {"table", "breaker", "accessories"}}}},
        {"Answer",
         {{"type", "object"}, {"description", "The JSON of the rk38-cli command of the same name."}}},
        {"Status",
         {{"type", "object"}, {"properties", {{"status", {{"type", "string"}}}}}, {"required", {"status"}}}},
        {"Error",
         {{"type", "object"},
          {"properties",
           {{"error", {{"type", "string"}, {"description", "The Russian message, as rk38-cli writes it."}}},
            {"row",
             {{"type", "string"}, {"description", "The row of the refused value by its number (\"1.2\")."}}},
            {"field",
             {{"type", "string"},
              {"description", "The key of the document or the query parameter refused."}}},
            {"offered",
             {{"type", "array"},
              {"items", {{"type", "string"}}},
              {"description", "What the row offers now (or the models that fit)."}}}}},
          {"required", {"error"}}}},
    };
}

// Wraps a schema for the JSON media type; requests and responses share it.
TJson JsonContent(const TJson& ASchema) {
    return TJson{{"application/json", {{"schema", ASchema}}}};
}

// Error responses share one schema in which only the message is required; row, field and offered
// appear when they apply.
TJson ErrorResponse(std::string_view ADescription) {
    return TJson{{"description", ADescription}, {"content", JsonContent(Ref("Error"))}};
}

// The operation of one route.
TJson Operation(std::string_view AName, const TServiceLimits& ALimits) {
    // The empty operationId is a placeholder that each branch below replaces, the fallback
    // included.
    TJson op{{"operationId", ""}};
    TJson responses = TJson::object(); // apart: a key added to op would move it
    // Adds the request body together with the refusals that only a body can cause, so that a route
    // taking a document cannot list one without the others. It writes into both op and responses,
    // so it must be called before responses is moved into op at the end.
    const auto body = [&](std::string_view ASchema) {
        op["requestBody"] = {{"required", true},
                             {"description", "A JSON document in UTF-8 of at most " +
                                                 std::to_string(ALimits.MaxBodyBytes) +
                                                 " bytes (also once inflated)."},
                             {"content", JsonContent(Ref(ASchema))}};
        responses["400"] = ErrorResponse("The document or a parameter is refused (rk38-cli's exit code 2).");
        responses["413"] = ErrorResponse("The body is over the limit.");
        responses["415"] = ErrorResponse("An unknown Content-Encoding.");
    };
    // The branches compare whole route names, including the {code} template. A route renamed in
    // the table but not here falls through to the generic description at the end.
    if (AName == "/v1/offers") {
        op["operationId"] = "offers";
        body("Configuration");
        responses["200"] = {{"description", "What every row offers now."},
                            {"content", JsonContent(Ref("Offers"))}};
    } else if (AName == "/v1/find") {
        op["operationId"] = "find";
        body("Requirements");
        responses["200"] = {{"description", "Every row's offered values with their counts and the reasons "
                                            "of the missing ones."},
                            {"content", JsonContent(Ref("Find"))}};
    } else if (AName == "/v1/describe") {
        op["operationId"] = "describe";
        body("Configuration");
        responses["200"] = {{"description", "The model and the result texts."},
                            {"content", JsonContent(Ref("Answer"))}};
    } else if (AName == "/v1/pdf") {
        op["operationId"] = "pdf";
        body("Questionnaire");
        // The date is optional and goes into the query because the body is the questionnaire
        // itself, whose schema has no such key.
        op["parameters"] = {{{"name", "date"},
                             {"in", "query"},
                             {"required", false},
                             {"description", "The file's date, ISO 8601 (2024-05-17, 2024-05-17T10:30, "
                                             "2024-05-17T10:30:00+03:00, …Z); now when absent."},
                             {"schema", {{"type", "string"}}}}};
        responses["200"] = {
            {"description", "The questionnaire file."},
            {"content",
             {{"application/pdf",
               {{"schema", {{"type", "string"}, {"contentMediaType", "application/pdf"}}}}}}}};
        // Separate from 400: here the document was accepted but no file could be made from it, the
        // same division that RunPdf draws between its exit codes.
        responses["500"] = ErrorResponse("The report cannot be prepared (rk38-cli's exit code 1).");
    } else if (AName == "/v1/decode/{code}") {
        op["operationId"] = "decode";
        // The name must equal the placeholder in the path, and OpenAPI demands that a path
        // parameter be required.
        op["parameters"] = {{{"name", "code"},
                             {"in", "path"},
                             {"required", true},
                             {"description", "The order code, UTF-8, percent-encoded."},
                             {"schema", {{"type", "string"}}}}};
        responses["200"] = {{"description", "The configuration and model of the code."},
                            {"content", JsonContent(Ref("Answer"))}};
        // Set by hand because this route has no body and so does not call the helper above; for
        // the same reason it lists neither 413 nor 415.
        responses["400"] = ErrorResponse("The code denotes no configuration.");
    } else if (AName == "/v1/health") {
        op["operationId"] = "health";
        responses["200"] = {{"description", "The service runs."}, {"content", JsonContent(Ref("Status"))}};
    } else if (AName == "/v1/ready") {
        op["operationId"] = "ready";
        responses["200"] = {{"description", "The service takes work."},
                            {"content", JsonContent(Ref("Status"))}};
        // Only readiness has this answer; health lists none, so a service that is draining can be
        // told from one that is down.
        responses["503"] = ErrorResponse("The service is stopping: send elsewhere.");
    } else if (AName == "/metrics") {
        op["operationId"] = "metrics";
        responses["200"] = {{"description", "Prometheus' text format."},
                            {"content", {{"text/plain", {{"schema", {{"type", "string"}}}}}}}};
    } else if (AName == "/v1/openapi.json") {
        op["operationId"] = "openapi";
        responses["200"] = {{"description", "This description."},
                            {"content", JsonContent({{"type", "object"}})}};
    } else {
        // A route without a branch of its own still appears in the document, with its path as
        // operationId and a plain JSON answer, but without parameters or a body. Add a branch when
        // a new route takes either.
        op["operationId"] = std::string(AName);
        responses["200"] = {{"description", "The answer."}, {"content", JsonContent(Ref("Answer"))}};
    }
    // These two can happen on any path, so they are added after the branches to each operation.
    responses["404"] = ErrorResponse("No such path.");
    responses["405"] = ErrorResponse("The wrong method for the path (with Allow).");
    op["responses"] = std::move(responses);
    return op;
}

} // namespace

// ALimits should be the limits the service really runs with, since they are published both in the
// body descriptions and under x-limits.
TJson OpenApiDocument(const TServiceLimits& ALimits) {
    TJson paths = TJson::object();
    // Indexing creates the entry of a path on first use and finds it again later, so two routes
    // with the same name but different methods end up side by side under one path.
    for (const TRouteView& route : RouteViews())
        paths[std::string(route.Name)][route.Post ? "post" : "get"] = Operation(route.Name, ALimits);
    // Gives the bare number of milliseconds, as the Ms in the keys promises: five seconds become
    // 5000.
    const auto ms = [](std::chrono::milliseconds AValue) { return AValue.count(); };
    // Version 3.1 is needed by the schemas above: prefixItems, the null type and lists of types
    // come from the JSON Schema dialect that 3.0 does not use. The key x-limits has the x- prefix
    // that OpenAPI reserves for extensions, so general tools may ignore it.
    return TJson{
        {"openapi", "3.1.0"},
        {"info",
         {{"title", "rk38-cli serve"},
          {"version", "1"},
          {"description",
           "Выбор автоматических выключателей серии РК38 и опросный лист заказа по HTTP: те же "
           "ответы и сообщения, что у rk38-cli."}}},
        {"servers", {{{"url", "http://127.0.0.1:8039"}}}},
        {"paths", paths},
        {"components", {{"schemas", Schemas()}}},
        {"x-limits",
         {{"maxBodyBytes", ALimits.MaxBodyBytes},
          {"maxHeadBytes", ALimits.MaxHeadBytes},
          {"maxTargetBytes", ALimits.MaxTargetBytes},
          {"readTimeoutMs", ms(ALimits.ReadTimeout)},
          {"writeTimeoutMs", ms(ALimits.WriteTimeout)},
          {"idleTimeoutMs", ms(ALimits.IdleTimeout)},
          {"keepAliveRequests", ALimits.KeepAliveRequests},
          {"maxConnections", ALimits.MaxConnections},
          {"drainTimeMs", ms(ALimits.DrainTime)}}},
    };
}

} // namespace rk38
