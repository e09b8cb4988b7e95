/*
 * Defines the log interface's identifier, which compares by this name.
 */
#include "platform/caa/CATIExchangeLogError.h"

const IID IID_CATIExchangeLogError = {"CATIExchangeLogError"};
