// The conversions of values between C and C++ that the units of the reverse
// marshalling share: the analysis of a callable's shape (CallbackAnalysis.cpp),
// the marshaller GTK calls (CallbackMarshal.cpp), the caller of a C pointer
// (CallbackCaller.cpp) and the handlers passed to GTK (CallbackForward.cpp).
#pragma once

#include <string>
#include <vector>

#include "CallbackMarshal.hpp"

namespace LumoGen::CallbackMarshal {

using Kind = ValueKind::Kind;

std::string qualifyCType(const std::string& cType);
bool isConst(const std::string& cType);
std::string asGivenText(const std::string& cType, const std::string& copy);
std::string toC(const ValueKind& v, const std::string& expr, const std::string& cType);
std::string fromC(const ValueKind& v, const std::string& expr);
std::string asWrapperPointer(const ValueKind& v, const std::string& cType, const std::string& expr);
std::string asRecordPointer(const ValueKind& v, const std::string& cType, const std::string& expr);
std::string textFromC(const ValueKind& v, const std::string& cText, const std::vector<Argument>& arguments);
std::string textElement(const ValueKind& element, const std::string& operation, const std::string& text);
std::string familyMember(const ValueKind& v, const std::string& member);
std::string dynamicOf(const ValueKind& v);
std::string wrapperOf(const ValueKind& v, const std::string& pointer);
std::string lentWrapperOf(const ValueKind& v, const std::string& pointer);
bool isGValue(const ValueKind& v);
bool isBorrowed(const Argument& a);
std::string handlerParameterType(const ValueKind& v);
std::string valueType(const ValueKind& v);

}  // namespace LumoGen::CallbackMarshal
