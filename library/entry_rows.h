// The row macros of the entry table (library/entries.def), each in terms of
// one macro that the includer defines before including the table:
//
//   VEL_ENTRY(Kind, "name", symbol, definition)
//
// Kind is an enumerator of vel::entry::Kind, "name" the table name, symbol
// the exported C symbol, definition the row's vel::entry::Definition (its
// callable and its parameter list, host/entry/params.h). Naming the symbols here only keeps
// the exported definitions, the by-name table and the linker's export list
// (library/entry_symbols.h) in step.
#pragma once

#define VEL_FIXED(K, Name, ...) VEL_ENTRY(K, #Name, Name, vel::entry::row(__VA_ARGS__))
#define VEL_FIXED_AS(K, Name, Symbol, ...) VEL_ENTRY(K, #Name, Symbol, vel::entry::row(__VA_ARGS__))
#define VEL_FUNCTION(Name, ...) VEL_ENTRY(Function, #Name, vel_##Name, vel::entry::row(__VA_ARGS__))
#define VEL_PROCEDURE(Name, ...) VEL_ENTRY(Procedure, #Name, vel_##Name, vel::entry::row(__VA_ARGS__))
#define VEL_EVENT(Name, ...) VEL_ENTRY(EventHandler, #Name, vel_##Name, vel::entry::row(__VA_ARGS__))
// The class rows and the property rows declare their lists themselves
// ("" for a create, a release and a get, one value for a let) unless the
// row gives one.
#define VEL_LIST_OR(Default, ...) vel::entry::listOr(Default __VA_OPT__(, __VA_ARGS__))
#define VEL_CLASS(Class, Type, ...)                                                                  \
  VEL_ENTRY(ClassCreate, #Class ".Create", vel_##Class##_Create,                                     \
            vel::entry::row(VEL_LIST_OR("", __VA_ARGS__), &vel::entry::createInstance<Type>))        \
  VEL_ENTRY(ClassRelease, #Class ".Release", vel_##Class##_Release,                                  \
            vel::entry::memberRow(VEL_LIST_OR("", __VA_ARGS__), &vel::entry::releaseInstance))
#define VEL_DOUBLE_MEMBER(Class, Member, ...) \
  VEL_ENTRY(DoubleMember, #Class "." #Member, vel_##Class##_##Member, vel::entry::memberRow(__VA_ARGS__))
#define VEL_VALUE_MEMBER(Class, Member, ...) \
  VEL_ENTRY(ValueMember, #Class "." #Member, vel_##Class##_##Member, vel::entry::memberRow(__VA_ARGS__))
#define VEL_DOUBLE_GET(Class, Type, Field, ...)                                   \
  VEL_ENTRY(DoubleMember, #Class "." #Field, vel_##Class##_##Field,              \
            vel::entry::memberRow(VEL_LIST_OR("", __VA_ARGS__),                  \
                                  [](vel::entry::Args& a) { return vel::Value::number(a.self<Type>().Field); }))
#define VEL_TEXT_GET(Class, Type, Field, ...)                                     \
  VEL_ENTRY(ValueMember, #Class "." #Field, vel_##Class##_##Field,               \
            vel::entry::memberRow(VEL_LIST_OR("", __VA_ARGS__),                  \
                                  [](vel::entry::Args& a) { return vel::Value::text(a.self<Type>().Field); }))
#define VEL_DOUBLE_LET(Class, Type, Field, ...)                                               \
  VEL_ENTRY(PropertyLet, #Class "." #Field ".Let", vel_##Class##_##Field##_Let,               \
            vel::entry::memberRow(VEL_LIST_OR("number value", __VA_ARGS__), [](vel::entry::Args& a) { \
              a.self<Type>().Field = a.number(1);                                             \
              return vel::Value();                                                            \
            }))
#define VEL_TEXT_LET(Class, Type, Field, ...)                                                 \
  VEL_ENTRY(PropertyLet, #Class "." #Field ".Let", vel_##Class##_##Field##_Let,               \
            vel::entry::memberRow(VEL_LIST_OR("text value", __VA_ARGS__), [](vel::entry::Args& a) { \
              a.self<Type>().Field = a.text(1);                                               \
              return vel::Value();                                                            \
            }))
