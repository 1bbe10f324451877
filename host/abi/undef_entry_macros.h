// Undefines the row macros of the entry table after one expansion.
#undef VEL_ROW
#undef VEL_FIXED
#undef VEL_FIXED_AS
#undef VEL_FUNCTION
#undef VEL_PROCEDURE
#undef VEL_EVENT
#undef VEL_CLASS
#undef VEL_DOUBLE_MEMBER
#undef VEL_VALUE_MEMBER
#undef VEL_DOUBLE_GET
#undef VEL_TEXT_GET
#undef VEL_DOUBLE_LET
#undef VEL_TEXT_LET
