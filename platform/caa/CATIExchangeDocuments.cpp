/*
 * Defines the identifiers of the exchange document and representation interfaces; identifiers
 * compare by their name strings, so the dictionary matches a registration to a query through these
 * names.
 */
#include "platform/caa/CATIExchangeDocuments.h"

const IID IID_CATIExchangeInputDocument = {"CATIExchangeInputDocument"};
const IID IID_CATIExchangeOutputDocument = {"CATIExchangeOutputDocument"};
const IID IID_CATIExchangeProduct = {"CATIExchangeProduct"};
const IID IID_CATIExchangeProductRepresentation = {"CATIExchangeProductRepresentation"};
const IID IID_CATIExchangeBoundaryRepresentation = {"CATIExchangeBoundaryRepresentation"};
const IID IID_CATIExchangeTessellatedRepresentation = {"CATIExchangeTessellatedRepresentation"};
const IID IID_CATIExchangeTessellatedAnnotationRepresentation = {"CATIExchangeTessellatedAnnotationRepresentation"};
