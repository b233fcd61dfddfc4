/*
 * zolva.h - the public interface of the Zolva optimization library.
 *
 * Every function returns an int status (0 for success, an error code of 1000
 * or more otherwise) unless its comment says otherwise.  Handles are opaque.
 * The header compiles as C and as C++.
 */
#ifndef ZOLVA_H
#define ZOLVA_H

#include <stddef.h>
#include <stdio.h>

#if defined(ZOLVA_BUILDING)
#define ZLV_EXPORT __attribute__((visibility("default")))
#else
#define ZLV_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ===================================================================== */
/* Handles                                                                */
/* ===================================================================== */

typedef struct Environment *ZLVenv;   /* environment (or parameter environment) */
typedef struct Problem *ZLVlp;        /* problem */
typedef struct NetProblem *ZLVnet;    /* network problem */
typedef struct Channel *ZLVchannel;   /* message channel */

/* A function destination of a channel: called with (handle, message text). */
typedef void (*ZLVmsgfunc)(void *handle, const char *text);
/* A name function: called with (handle, 0-based index), returns the name. */
typedef const char *(*ZLVnamefunc)(void *handle, int index);

/* ===================================================================== */
/* Numbers                                                                */
/* ===================================================================== */

#define ZLV_INFBOUND 1.0e20        /* bounds at or beyond this are infinite */
#define ZLV_BIGREAL 1.0e75         /* infinity for objective values and limits */
#define ZLV_NO_LIMIT 2100000000    /* "no limit" in counts and limits */

/* ===================================================================== */
/* Error codes                                                            */
/* ===================================================================== */
/* @@ERROR_CODES@@ */
/* Environment, arguments and problem state (1001-1053) */
#define ZLV_ERR_NO_MEMORY                                      1001
#define ZLV_ERR_NO_ENVIRONMENT                                 1002
#define ZLV_ERR_BAD_ARGUMENT                                   1003
#define ZLV_ERR_NULL_POINTER                                   1004
#define ZLV_ERR_POINTER_MISMATCH                               1005
#define ZLV_ERR_CALLBACK                                       1006
#define ZLV_ERR_SPACE_NOT_POSITIVE                             1007
#define ZLV_ERR_NOT_FOR_MEMORY_MODEL                           1008
#define ZLV_ERR_NO_PROBLEM                                     1009
#define ZLV_ERR_SIZE_LIMITS_TOO_LARGE                          1012
#define ZLV_ERR_BAD_PARAM_NUMBER                               1013
#define ZLV_ERR_PARAM_TOO_SMALL                                1014
#define ZLV_ERR_PARAM_TOO_BIG                                  1015
#define ZLV_ERR_NOT_FOR_MIP                                    1017
#define ZLV_ERR_NOT_FOR_QP                                     1018
#define ZLV_ERR_CLONE_OF_CLONE                                 1019
#define ZLV_ERR_CLOSE_CHILD_ENV                                1021
#define ZLV_ERR_UNKNOWN_PROBTYPE                               1022
#define ZLV_ERR_NOT_SINGLE_PROBLEM                             1023
#define ZLV_ERR_NOT_MIP_TYPE                                   1024
#define ZLV_ERR_NOT_QP_TYPE                                    1025
#define ZLV_ERR_STR_PARAM_TOO_LONG                             1026
#define ZLV_ERR_DECOMPRESSION_FAILED                           1027
#define ZLV_ERR_NO_CHANNEL_POINTER_SUPPLIED_MESSAGE            1051
#define ZLV_ERR_NO_FILE_POINTER_FOUND_MESSAGE                  1052
#define ZLV_ERR_NO_FUNCTION_POINTER_FOUND_MESSAGE              1053
/* Presolve and crush (1100-1122) */
#define ZLV_ERR_BOUNDS_CONTRADICTORY                           1100
#define ZLV_ERR_PRESOLVE_INF_OR_UNBD                           1101
#define ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED                   1103
#define ZLV_ERR_ABORTED_PRESOLVE                               1106
#define ZLV_ERR_NO_MEMORY_BASIS_ORIGINAL                       1107
#define ZLV_ERR_CANNOT_COPY_SOS_INFO                           1108
#define ZLV_ERR_CANNOT_COPY_PRIORITY_ORDER                     1109
#define ZLV_ERR_NO_MEMORY_SOLUTION_MIP                         1110
#define ZLV_ERR_NO_MEMORY_SOLUTION_QP                          1111
#define ZLV_ERR_NO_MEMORY_START_ORIGINAL                       1112
#define ZLV_ERR_COULD_NOT_LOAD_UNPRESOLVED_BASIS               1114
#define ZLV_ERR_FAILED_FIND_BASIS_PRESOLVED_LP                 1115
#define ZLV_ERR_CANNOT_COPY_MIP_START                          1116
#define ZLV_ERR_PRESOLVE_INFEASIBLE                            1117
#define ZLV_ERR_PRESOLVE_UNBOUNDED                             1118
#define ZLV_ERR_FEATURE_NOT_AVAILABLE_SOLVING_DUAL             1119
#define ZLV_ERR_CANNOT_UNCRUSH_SOLUTION                        1120
#define ZLV_ERR_CANNOT_CRUSH_SOLUTION                          1121
#define ZLV_ERR_BAD_PRESOLVE_PARAMETER_SETTING                 1122
/* Indices, arrays, basis and solution state (1200-1292) */
#define ZLV_ERR_INDEX_RANGE                                    1200
#define ZLV_ERR_COL_INDEX_RANGE                                1201
#define ZLV_ERR_ROW_INDEX_RANGE                                1203
#define ZLV_ERR_INDEX_RANGE_LOW                                1205
#define ZLV_ERR_INDEX_RANGE_HIGH                               1206
#define ZLV_ERR_ARRAY_TOO_SHORT                                1207
#define ZLV_ERR_ARRAY_LENGTH_TOO_LONG                          1208
#define ZLV_ERR_UNABLE_CREATE_DEFAULT_NAMES                    1209
#define ZLV_ERR_NAME_NOT_FOUND                                 1210
#define ZLV_ERR_RHS_NO_COEFFICIENT_OBJ                         1211
#define ZLV_ERR_CANNOT_REALLOCATE_PROBLEM_RIM_DATA             1214
#define ZLV_ERR_ILLEGAL_SENSE                                  1215
#define ZLV_ERR_NO_RANGE_VALUES                                1216
#define ZLV_ERR_NO_SOLUTION                                    1217
#define ZLV_ERR_NO_RIM_VECTORS                                 1218
#define ZLV_ERR_NO_NAMES_EXIST                                 1219
#define ZLV_ERR_NO_OBJECTIVE_NAME                              1220
#define ZLV_ERR_ONLY_FIXED_PIVOTED_OUT                         1221
#define ZLV_ERR_DUPLICATE_ENTRY                                1222
#define ZLV_ERR_NO_BARRIER_SOLUTION_EXISTS                     1223
#define ZLV_ERR_NULL_POINTER_NAME_ARRAY                        1224
#define ZLV_ERR_NAN_ENTRY                                      1225
#define ZLV_ERR_ARRAY_NOT_ASCENDING                            1226
#define ZLV_ERR_BAD_COUNT_ENTRY                                1227
#define ZLV_ERR_OVERLAPPING_COUNTS                             1228
#define ZLV_ERR_ILLEGAL_BOUND_CHANGE_INDICATOR                 1229
#define ZLV_ERR_NODE_INDEX_OUT_RANGE                           1230
#define ZLV_ERR_ARC_INDEX_OUT_RANGE                            1231
#define ZLV_ERR_INDEX_CORRESPOND_BASIC_VARIABLE                1251
#define ZLV_ERR_OPTIMAL_SOLUTION_REQUIRED                      1252
#define ZLV_ERR_INVALID_STATUS_BASIS_SPECIFICATION             1253
#define ZLV_ERR_UNBOUNDED_SOLUTION_REQUIRED                    1254
#define ZLV_ERR_INCOMPATIBLE_SUPERBASIS                        1255
#define ZLV_ERR_BASIS_SINGULAR                                 1256
#define ZLV_ERR_INCORRECT_USAGE_PRICING_INDICATOR              1257
#define ZLV_ERR_NO_LU_FACTORIZATION_EXISTS                     1258
#define ZLV_ERR_SENSITIVITY_ANALYSIS_NOT_AVAILABLE_CURRENT     1260
#define ZLV_ERR_NO_BASIC_SOLUTION_EXISTS                       1261
#define ZLV_ERR_NO_BASIS                                       1262
#define ZLV_ERR_STRONG_BRANCHING_ABORTED                       1263
#define ZLV_ERR_NO_NORMS_AVAILABLE                             1264
#define ZLV_ERR_DUAL_UNBOUNDED_SOLUTION_REQUIRED               1265
#define ZLV_ERR_TIME_LIMIT_REACHED_STRONG_BRANCHING            1266
#define ZLV_ERR_ILLEGAL_PIVOT                                  1267
#define ZLV_ERR_TIME_LIMIT_REACHED_COMPUTING_CONDITION         1268
#define ZLV_ERR_CONDITION_NUMBER_COMPUTATION_ABORTED           1269
#define ZLV_ERR_SUPPLY_DEMAND_UNBALANCED                       1291
#define ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD             1292
/* Space, file names and the MPS and LP readers (1401-1487) */
#define ZLV_ERR_NO_SPACE                                       1401
#define ZLV_ERR_NO_SPACE_FREE_ROWS                             1402
#define ZLV_ERR_NO_SPACE_FREE_ROW_NZ                           1403
#define ZLV_ERR_NO_SPACE_FREE_ROW_NAMES                        1404
#define ZLV_ERR_NAMES_NEED_SPACE_CHARACTERS_AVAILABLE          1406
#define ZLV_ERR_NO_FILENAME                                    1421
#define ZLV_ERR_FILE_WRITE_OPEN                                1422
#define ZLV_ERR_FILE_READ_OPEN                                 1423
#define ZLV_ERR_BAD_FILETYPE                                   1424
#define ZLV_ERR_TOO_MANY_ROWS                                  1431
#define ZLV_ERR_TOO_MANY_COLUMNS                               1432
#define ZLV_ERR_TOO_MANY_COEFFICIENTS                          1433
#define ZLV_ERR_BAD_NUMBER                                     1434
#define ZLV_ERR_EXPONENT_RANGE                                 1435
#define ZLV_ERR_MAX_MIN_MISSING                                1436
#define ZLV_ERR_NO_NAME_SECTION                                1441
#define ZLV_ERR_UNRECOGNIZED_SOS_TYPE                          1442
#define ZLV_ERR_COL_REPEATED_ROW                               1443
#define ZLV_ERR_REPEATED_ROW_IN                                1444
#define ZLV_ERR_ROW_REPEATS                                    1445
#define ZLV_ERR_COLUMN_REPEATS                                 1446
#define ZLV_ERR_LINE_NAME_REPEATS                              1447
#define ZLV_ERR_NOT_ROW_NAME                                   1448
#define ZLV_ERR_NOT_COLUMN_NAME                                1449
#define ZLV_ERR_NOT_RHS_NAME                                   1450
#define ZLV_ERR_NOT_BOUND_NAME                                 1451
#define ZLV_ERR_NOT_RANGE_NAME                                 1452
#define ZLV_ERR_NO_ROW_SENSE                                   1453
#define ZLV_ERR_FX_BOUND_ILLEGAL                               1454
#define ZLV_ERR_FR_BOUND_ILLEGAL                               1455
#define ZLV_ERR_BV_BOUND_ILLEGAL                               1456
#define ZLV_ERR_UNRECOGNIZED_BOUND_TYPE                        1457
#define ZLV_ERR_REPEATED_UPPER_BOUND                           1458
#define ZLV_ERR_REPEATED_LOWER_BOUND                           1459
#define ZLV_ERR_BOUND_TYPE_MISSING                             1460
#define ZLV_ERR_NO_QMATRIX_SECTION                             1461
#define ZLV_ERR_EXPECT_ENDATA                                  1462
#define ZLV_ERR_MAGNITUDE_EXCEEDS_INTEGER_LIMIT                1463
#define ZLV_ERR_IDENTIFIER_NAME_TOO_LONG_PROCESS               1464
#define ZLV_ERR_NO_ROWS_SECTION                                1471
#define ZLV_ERR_NO_COLUMNS_SECTION                             1472
#define ZLV_ERR_EXPECT_RANGES_BOUNDS                           1473
#define ZLV_ERR_RANGES_SECTION_OUT_ORDER                       1474
#define ZLV_ERR_EXPECT_QMATRIX                                 1475
#define ZLV_ERR_NO_OBJECTIVE_ROW_FOUND                         1476
#define ZLV_ERR_ROW_REPEATS_MESSAGES_NOT_PRINTED               1477
#define ZLV_ERR_COLUMN_REPEATS_MESSAGES_NOT_PRINTED            1478
#define ZLV_ERR_LINE_PAIR_REPEATS                              1479
#define ZLV_ERR_INTORG_FOUND_WHILE_READING_INTEGERS            1480
#define ZLV_ERR_INTEND_FOUND_WHILE_NOT_READING                 1481
#define ZLV_ERR_SOSORG_FOUND_WHILE_READING_SOS                 1482
#define ZLV_ERR_SOSEND_FOUND_WHILE_NOT_READING                 1483
#define ZLV_ERR_TOO_MANY_RIM_VECTORS                           1484
#define ZLV_ERR_TOO_MANY_RIM_NONZEROS                          1485
#define ZLV_ERR_NO_ROW_NAME                                    1486
#define ZLV_ERR_UNRECOGNIZED_OBJECTIVE_SENSE                   1487
/* Revise, network, basis and SAV files (1501-1563) */
#define ZLV_ERR_REVISION_CONTROL_INDICATOR_MISSING             1501
#define ZLV_ERR_REPEATED_REVISION                              1502
#define ZLV_ERR_REVISION_OBJECTIVE_ROW_ILLEGAL                 1503
#define ZLV_ERR_MODIFICATION_SENSE_N_ILLEGAL                   1504
#define ZLV_ERR_MORE_EXTRA_RIM_VECTORS                         1505
#define ZLV_ERR_RIM_NAMES_NEED_SPACE_CHARACTERS                1506
#define ZLV_ERR_DELETION_ACTIVE_RHS_ILLEGAL                    1507
#define ZLV_ERR_MORE_NEW_RHS_COEFFICIENTS                      1508
#define ZLV_ERR_DELETION_ACTIVE_RANGE_ILLEGAL                  1509
#define ZLV_ERR_MORE_RANGE_COEFFICIENTS                        1510
#define ZLV_ERR_NO_ACTIVE_RANGES_LOADED_RANGE                  1511
#define ZLV_ERR_DELETION_ACTIVE_BOUND_ILLEGAL                  1512
#define ZLV_ERR_NON_ONE_BOUND_BINARY_VARIABLE                  1513
#define ZLV_ERR_MORE_COEFFICIENTS_EXTRA_BOUND_PROCESSING       1514
#define ZLV_ERR_SPACE_EXTRA_RIM_NONZEROS_NEEDED                1515
#define ZLV_ERR_MORE_NEW_ROWS                                  1516
#define ZLV_ERR_MORE_NEW_COLUMNS                               1517
#define ZLV_ERR_MORE_NEW_COEFFICIENTS                          1518
#define ZLV_ERR_MORE_NEW_EXTRA_RIM_VECTORS                     1519
#define ZLV_ERR_HEADER_MISSING                                 1525
#define ZLV_ERR_HEADER_TOO_SHORT                               1526
#define ZLV_ERR_FOUND_LINES_EXPECTED                           1527
#define ZLV_ERR_TOO_FEW_ENTRIES                                1528
#define ZLV_ERR_NET_FILE_INCONSISTENT                          1530
#define ZLV_ERR_NOT_MIN_COST_FLOW                              1531
#define ZLV_ERR_INCORRECT_ROW_IDENTIFIER                       1532
#define ZLV_ERR_DEMANDS_UNBALANCED                             1533
#define ZLV_ERR_BAD_CHARACTER                                  1537
#define ZLV_ERR_NET_FILE_EOF                                   1538
#define ZLV_ERR_BASIS_MISSING_BASIC_VALUES                     1550
#define ZLV_ERR_UNRECOGNIZED_BASIS_INDICATOR                   1551
#define ZLV_ERR_ENDATA_MISSING                                 1552
#define ZLV_ERR_WRONG_NUMBER_ENTRIES                           1553
#define ZLV_ERR_SUPERBASES_NOT_ALLOWED                         1554
#define ZLV_ERR_BASIS_COUNT_MISMATCH                           1555
#define ZLV_ERR_VECTOR_SOLUTION_NOT_EXIST                      1556
#define ZLV_ERR_FILE_NOT_SAV_FILE                              1560
#define ZLV_ERR_SAV_TOO_SHORT                                  1561
#define ZLV_ERR_UNABLE_WRITE_SAV_FILE_DISK                     1562
#define ZLV_ERR_SAV_INCOMPATIBLE                               1563
/* LP-format syntax (1602-1650) */
#define ZLV_ERR_ADJACENT_SIGNS                                 1602
#define ZLV_ERR_RHS_SENSE_OBJECTIVE                            1603
#define ZLV_ERR_ADJACENT_SIGN_SENSE                            1604
#define ZLV_ERR_QUADRATIC_TERM_CONSTRAINT                      1605
#define ZLV_ERR_ADJACENT_SIGN_QUAD                             1606
#define ZLV_ERR_EXPECTED_OPERATOR_FOUND                        1607
#define ZLV_ERR_EXPECTED_SENSE_FOUND                           1608
#define ZLV_ERR_EXPECTED_IDENTIFIER_FIRST                      1609
#define ZLV_ERR_EXPECTED_RHS_COEFFICIENT                       1610
#define ZLV_ERR_EXPECTED_NUMBER_FIRST                          1611
#define ZLV_ERR_EXPECTED_QUADRATIC_EXPONENT                    1612
#define ZLV_ERR_QUADRATIC_EXPONENT_NOT_2                       1613
#define ZLV_ERR_EXPECTED_POWER_OR_TIMES                        1614
#define ZLV_ERR_EXPECTED_NUMBER_FOUND                          1615
#define ZLV_ERR_EXPECTED_IDENTIFIER_FOUND                      1616
#define ZLV_ERR_NOT_VALID_IDENTIFIER                           1617
#define ZLV_ERR_EXPONENT_FORM                                  1618
#define ZLV_ERR_NO_BOUND_SENSE                                 1621
#define ZLV_ERR_INVALID_BOUND_SENSE                            1622
#define ZLV_ERR_MISSING_BOUND_NUMBER                           1623
#define ZLV_ERR_MORE_CONSTRAINTS                               1624
#define ZLV_ERR_MORE_VARIABLES                                 1625
#define ZLV_ERR_MORE_COEFFICIENTS                              1626
#define ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION  1650
/* Infeasibility finder (1701-1713) */
#define ZLV_ERR_NO_IIS_INFORMATION_EXISTS                      1701
#define ZLV_ERR_NO_SOLUTION_EXISTS_INFEASIBILITY_ANALYSIS      1702
#define ZLV_ERR_PROBLEM_FEASIBLE_NO_IIS                        1703
#define ZLV_ERR_PROBLEM_MAY_BE_FEASIBLE                        1704
#define ZLV_ERR_PROBLEM_OPTIMAL_UNSCALED_INFEASIBILITIES_NO    1705
#define ZLV_ERR_UNABLE_COMPUTE_IIS                             1706
#define ZLV_ERR_INFEASIBILITY_FINDER_REQUIRES_BASIC_SOLUTION   1707
#define ZLV_ERR_INFEASIBILITY_FINDER_REQUIRES_PRIMAL_INFEASIBLE 1708
#define ZLV_ERR_FAILED_LOAD_IIS_SUBPROBLEM                     1709
#define ZLV_ERR_OBJECTIVE_LIMIT_REACHED_IIS_SUBPROBLEM         1710
#define ZLV_ERR_ITERATION_LIMIT_REACHED_IIS_SUBPROBLEM         1711
#define ZLV_ERR_TIME_LIMIT_REACHED_IIS_SUBPROBLEM              1712
#define ZLV_ERR_UNABLE_OPTIMIZE_IIS_SUBPROBLEM                 1713
/* Temporary files (1801-1803) */
#define ZLV_ERR_TEMP_FILE_OPEN                                 1801
#define ZLV_ERR_TEMP_FILE_READ                                 1802
#define ZLV_ERR_TEMP_FILE_WRITE                                1803
/* Mixed-integer data (3001-3022) */
#define ZLV_ERR_CTYPE_ARRAY_ALREADY_LOADED_LP                  3001
#define ZLV_ERR_BINARY_VARIABLE_VALUE_OUTSIDE                  3002
#define ZLV_ERR_NOT_MIP                                        3003
#define ZLV_ERR_INFEASIBLE_BOUNDS_SET_NUMBER                   3004
#define ZLV_ERR_NEGATIVE_PRIORITY                              3006
#define ZLV_ERR_ILLEGAL_DIRECTION                              3007
#define ZLV_ERR_ILLEGAL_SOSTYPE                                3009
#define ZLV_ERR_SET_NOT_UNIQUE_WEIGHTS                         3010
#define ZLV_ERR_NON_INTEGRAL_BOUND_VALUE_INTEGER               3011
#define ZLV_ERR_UNRECOGNIZED_DIRECTION                         3012
#define ZLV_ERR_NO_USER_DEFINED_SOSS_EXIST                     3015
#define ZLV_ERR_NO_PRIORITY_ORDER_EXISTS                       3016
#define ZLV_ERR_NO_INT_SOLUTION                                3017
#define ZLV_ERR_MAGNITUDE_VARIABLE_EXCEEDS_INTEGER_LIMIT       3018
#define ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM                   3019
#define ZLV_ERR_NO_MIP_START_EXISTS                            3020
#define ZLV_ERR_ILLEGAL_CTYPE                                  3021
#define ZLV_ERR_ILLEGAL_BDS_SEMI_CONTINUOUS_SEMI               3022
/* SOS files (3301) */
#define ZLV_ERR_MISSING_SOS_TYPE                               3301
/* Tree files (3401-3414) */
#define ZLV_ERR_TRE_TOO_SHORT                                  3401
#define ZLV_ERR_ERROR_WRITE_TRE_FILE                           3402
#define ZLV_ERR_TRE_VERSION                                    3403
#define ZLV_ERR_TRE_OBJECTIVE_NAMES_MISMATCH                   3404
#define ZLV_ERR_TRE_VARS_MISMATCH                              3405
#define ZLV_ERR_TRE_ROWS_MISMATCH                              3406
#define ZLV_ERR_TRE_INTS_MISMATCH                              3407
#define ZLV_ERR_TRE_NZ_MISMATCH                                3408
#define ZLV_ERR_DIFFERENT_TYPE_TRE_FILE_VARIABLE               3409
#define ZLV_ERR_TRE_PRESOLVE_SETTING                           3410
#define ZLV_ERR_CURRENT_PROBLEM_NO_TREE                        3412
#define ZLV_ERR_TREE_MEMORY_LIMIT_EXCEEDED                     3413
#define ZLV_ERR_TRE_INCOMPATIBLE                               3414
/* Node files (3504) */
#define ZLV_ERR_NO_CALLBACK_INFO_DISK_COMPRESSED               3504
/* Threads (3601-3603) */
#define ZLV_ERR_COULD_NOT_INITIALIZE_MUTEX                     3601
#define ZLV_ERR_COULD_NOT_SET_CONCURRENCY_LEVEL                3602
#define ZLV_ERR_COULD_NOT_CREATE_THREAD                        3603
/* Barrier (4001-4005) */
#define ZLV_ERR_UNRECOVERABLE_ERROR_BARRIER_ALGORITHM          4001
#define ZLV_ERR_NO_MEMORY_SCHUR                                4003
#define ZLV_ERR_NO_MEMORY_BARRIER                              4004
#define ZLV_ERR_BAD_PERMUTATION_VECTOR_EXTERNAL_ORDERING       4005
/* Quadratic programs (5001-5012) */
#define ZLV_ERR_Q_UNEQUAL_OFF_DIAGONAL                         5001
#define ZLV_ERR_Q_NOT_PSD                                      5002
#define ZLV_ERR_CANNOT_CHANGE_OFF_DIAGONAL_ELEMENT             5003
#define ZLV_ERR_NOT_QUADRATIC_PROGRAM                          5004
#define ZLV_ERR_SEPARABLE_OBJECTIVE_INDEFINITE                 5006
#define ZLV_ERR_INVALID_BARRIER_ALGORITHM_QUADRATIC_PROGRAMS   5007
#define ZLV_ERR_INSUFFICIENT_SPACE_QP_MATRIX                   5009
#define ZLV_ERR_Q_BAD_DIAGONAL                                 5010
#define ZLV_ERR_DUPLICATE_PAIR                                 5011
#define ZLV_ERR_Q_NOT_SYMMETRIC                                5012

/* ===================================================================== */
/* Parameters: general (1001-1069)                                        */
/* ===================================================================== */
/* @@PARAMS_GENERAL@@ */
#define ZLV_PARAM_ADVANCED_START             1001
#define ZLV_PARAM_AGGREGATOR_FILL            1002
#define ZLV_PARAM_AGGREGATOR_LIMIT           1003
#define ZLV_PARAM_BASIS_SAVE_INTERVAL        1004
#define ZLV_PARAM_COL_FILE_FACTOR            1005
#define ZLV_PARAM_CLOCK_TYPE                 1006
#define ZLV_PARAM_CRASH                      1007
#define ZLV_PARAM_DEPENDENCY_CHECK           1008
#define ZLV_PARAM_DUAL_PRICING               1009
#define ZLV_PARAM_PRICE_CANDIDATES           1010
#define ZLV_PARAM_READ_RIM_SPACE             1011
#define ZLV_PARAM_READ_RIM_NZ_SPACE          1012
#define ZLV_PARAM_MARKOWITZ_THRESHOLD        1013
#define ZLV_PARAM_OPTIMALITY_TOL             1014
#define ZLV_PARAM_PERTURB_CONSTANT           1015
#define ZLV_PARAM_FEASIBILITY_TOL            1016
#define ZLV_PARAM_FAST_FINISH                1017
#define ZLV_PARAM_IIS_METHOD                 1018
#define ZLV_PARAM_LP_DISPLAY                 1019
#define ZLV_PARAM_ITERATION_LIMIT            1020
#define ZLV_PARAM_READ_ROW_SPACE             1021
#define ZLV_PARAM_NET_EXTRACT                1022
#define ZLV_PARAM_READ_COL_SPACE             1023
#define ZLV_PARAM_READ_NZ_SPACE              1024
#define ZLV_PARAM_OBJ_LOWER_LIMIT            1025
#define ZLV_PARAM_OBJ_UPPER_LIMIT            1026
#define ZLV_PARAM_PERTURB_AT_START           1027
#define ZLV_PARAM_PERTURB_LIMIT              1028
#define ZLV_PARAM_PRIMAL_PRICING             1029
#define ZLV_PARAM_PRESOLVE                   1030
#define ZLV_PARAM_REFACTOR_FREQUENCY         1031
#define ZLV_PARAM_SAV_BYTE_SWAP              1032
#define ZLV_PARAM_ROW_FILE_FACTOR            1033
#define ZLV_PARAM_SCALING                    1034
#define ZLV_PARAM_SCREEN_OUTPUT              1035
#define ZLV_PARAM_THREADS                    1036
#define ZLV_PARAM_SIZE_LEVEL_CAP             1037
#define ZLV_PARAM_PIVOT_TOL                  1038
#define ZLV_PARAM_TIME_LIMIT                 1039
#define ZLV_PARAM_LOAD_RECOVERY_FILE         1041
#define ZLV_PARAM_PRESOLVE_DIAGNOSTICS       1043
#define ZLV_PARAM_PRESOLVE_DUAL              1044
#define ZLV_PARAM_SPARE_FRACTION             1045
#define ZLV_PARAM_ROW_GROWTH                 1046
#define ZLV_PARAM_COL_GROWTH                 1047
#define ZLV_PARAM_NZ_GROWTH                  1048
#define ZLV_PARAM_ADAPTIVE_DUAL_TOL          1049
#define ZLV_PARAM_ADAPTIVE_PRIMAL_TOL        1050
#define ZLV_PARAM_BOUND_FLIPS                1051
#define ZLV_PARAM_PRESOLVE_PASSES            1052
#define ZLV_PARAM_WEIGHT_ESTIMATE_SWITCH     1054
#define ZLV_PARAM_AGGREGATOR_TOL             1055
#define ZLV_PARAM_DATA_CHECK                 1056
#define ZLV_PARAM_REDUCE                     1057
#define ZLV_PARAM_PRELINEAR                  1058
#define ZLV_PARAM_PRESOLVE_SWITCH_A          1059
#define ZLV_PARAM_PRESOLVE_SWITCH_B          1060
#define ZLV_PARAM_AGGREGATOR_SWITCH          1061
#define ZLV_PARAM_LP_METHOD                  1062
#define ZLV_PARAM_METHOD_SWITCH              1063
#define ZLV_PARAM_WORK_DIR                   1064
#define ZLV_PARAM_WORK_MEMORY                1065
#define ZLV_PARAM_COMPRESS_MATRIX            1066
#define ZLV_PARAM_PARAM_DISPLAY              1067
#define ZLV_PARAM_RATIO_UNLIMITED            1068
#define ZLV_PARAM_PRESOLVE_SWITCH_C          1069

/* ===================================================================== */
/* Parameters: mixed-integer (1042, 2001-2058)                            */
/* ===================================================================== */
/* @@PARAMS_MIP@@ */

/* ===================================================================== */
/* Parameters: barrier (3001-3021)                                        */
/* ===================================================================== */
/* @@PARAMS_BARRIER@@ */

/* ===================================================================== */
/* Parameters: quadratic data (4001-4002)                                 */
/* ===================================================================== */
/* @@PARAMS_QP@@ */

/* ===================================================================== */
/* Parameters: network (5001-5005)                                        */
/* ===================================================================== */
/* @@PARAMS_NETWORK@@ */

/* ===================================================================== */
/* Solution statuses                                                      */
/* ===================================================================== */
/* @@STATUSES@@ */

/* ===================================================================== */
/* Problem types                                                          */
/* ===================================================================== */
#define ZLV_PROB_LP 0
#define ZLV_PROB_MIP 1
#define ZLV_PROB_RELAXED 2
#define ZLV_PROB_FIXED 3
#define ZLV_PROB_NODE 4
#define ZLV_PROB_QP 5
#define ZLV_PROB_ZEROED_QP 6

/* ===================================================================== */
/* Callback codes                                                         */
/* ===================================================================== */
/* @@CALLBACK_CODES@@ */

/* ===================================================================== */
/* Environment, runtime wrappers, errors                                  */
/* ===================================================================== */

/* Opens an environment; the status is written through status (required). */
ZLV_EXPORT ZLVenv ZLVopenZOLVA(int *status);
/* Closes the environment *env and everything registered in it; *env := NULL. */
ZLV_EXPORT int ZLVcloseZOLVA(ZLVenv *env);
/* Makes a parameter environment copying env's parameters; status required. */
ZLV_EXPORT ZLVenv ZLVparenv(ZLVenv env, int *status);
/* Frees the parameter environment *child of env; *child := NULL. */
ZLV_EXPORT int ZLVfreeparenv(ZLVenv env, ZLVenv *child);
/* Returns the four standard channels; each out pointer may be NULL. */
ZLV_EXPORT int ZLVgetchannels(ZLVenv env, ZLVchannel *results, ZLVchannel *warning,
                              ZLVchannel *error, ZLVchannel *log);
/* Flushes the file destinations of the four standard channels. */
ZLV_EXPORT int ZLVflushstdchannels(ZLVenv env);
/* Returns the version text "7.5.0", or NULL for an invalid environment. */
ZLV_EXPORT const char *ZLVversion(ZLVenv env);
/* Sets a process environment variable from "name=value" (the text is copied). */
ZLV_EXPORT int ZLVputenv(const char *text);
/* Opens a stream file with the library's runtime; NULL on failure. */
ZLV_EXPORT FILE *ZLVfopen(const char *name, const char *mode);
/* Closes a stream file of ZLVfopen. */
ZLV_EXPORT int ZLVfclose(FILE *file);
/* Writes a text to a stream file. */
ZLV_EXPORT int ZLVfputs(const char *text, FILE *file);
/* Allocates size bytes (1 when size is 0) from the library's allocator. */
ZLV_EXPORT void *ZLVmalloc(size_t size);
/* Resizes a library block (to 1 byte when size is 0); NULL block gives NULL. */
ZLV_EXPORT void *ZLVrealloc(void *block, size_t size);
/* Frees a block that the library allocated (for the caller or by ZLVmalloc). */
ZLV_EXPORT void ZLVfree(void *block);
/* Copies count bytes front to back; returns dest. */
ZLV_EXPORT void *ZLVmemcpy(void *dest, const void *src, size_t count);
/* Length of a text. */
ZLV_EXPORT size_t ZLVstrlen(const char *text);
/* Copies a text with its terminating zero; returns dest. */
ZLV_EXPORT char *ZLVstrcpy(char *dest, const char *src);
/* Writes "ZOLVA Error %5d: <text>.\n" into buffer (at least 187 bytes; env may
   be NULL) and returns buffer; an unknown code gets "Unknown error code" as its
   text and NULL; a code outside 1..99999 leaves buffer untouched, NULL. */
ZLV_EXPORT char *ZLVgeterrorstring(ZLVenv env, int code, char *buffer);
/* Installs the caller's default-name functions (either may be NULL). */
ZLV_EXPORT int ZLVEsetnamefunctions(ZLVenv env, void *handle, ZLVnamefunc colname,
                                    ZLVnamefunc rowname);
/* Returns 1e75, the library's infinity. */
ZLV_EXPORT double ZLVEgetbigreal(ZLVenv env);
/* Returns the thread number of a (clone) environment, 0 normally. */
ZLV_EXPORT int ZLVEgetThreadNumber(ZLVenv env);

/* ===================================================================== */
/* Channels, messages, parameters                                         */
/* ===================================================================== */
/* @@API_CHANNELS_PARAMS@@ */
/* Resets every parameter of every group to its default. */
ZLV_EXPORT int ZLVsetdefaults(ZLVenv env);
/* Sets int parameter number to value (1013 unknown, 1014/1015 out of range). */
ZLV_EXPORT int ZLVsetintparam(ZLVenv env, int number, int value);
/* Sets double parameter number to value (1013 unknown, 1014/1015 out of range). */
ZLV_EXPORT int ZLVsetdblparam(ZLVenv env, int number, double value);
/* Sets text parameter number (1026 for 512 characters or more). */
ZLV_EXPORT int ZLVsetstrparam(ZLVenv env, int number, const char *text);
/* Writes the current value of int parameter number into *value (required). */
ZLV_EXPORT int ZLVgetintparam(ZLVenv env, int number, int *value);
/* Writes the current value of double parameter number into *value (required). */
ZLV_EXPORT int ZLVgetdblparam(ZLVenv env, int number, double *value);
/* Copies the current text of parameter number into buffer (512 characters, required). */
ZLV_EXPORT int ZLVgetstrparam(ZLVenv env, int number, char *buffer);
/* Default, minimum and maximum of int parameter number (each out optional). */
ZLV_EXPORT int ZLVinfointparam(ZLVenv env, int number, int *def, int *min, int *max);
/* Default, minimum and maximum of double parameter number (each out optional). */
ZLV_EXPORT int ZLVinfodblparam(ZLVenv env, int number, double *def, double *min, double *max);
/* Copies the default text of parameter number into buffer (optional, 512 characters). */
ZLV_EXPORT int ZLVinfostrparam(ZLVenv env, int number, char *def);
/* Makes a new empty channel registered in env; NULL on failure. */
ZLV_EXPORT ZLVchannel ZLVaddchannel(ZLVenv env);
/* Disconnects and frees *channel; *channel := NULL. */
ZLV_EXPORT void ZLVdelchannel(ZLVenv env, ZLVchannel *channel);
/* Flushes and removes every destination of the channel (files stay open). */
ZLV_EXPORT void ZLVdisconnectchannel(ZLVenv env, ZLVchannel channel);
/* Flushes the file destinations of the channel. */
ZLV_EXPORT void ZLVflushchannel(ZLVenv env, ZLVchannel channel);
/* Adds a file destination at the head of the channel. */
ZLV_EXPORT int ZLVaddfpdest(ZLVenv env, ZLVchannel channel, FILE *file);
/* Removes the most recently added destination on this file. */
ZLV_EXPORT int ZLVdelfpdest(ZLVenv env, ZLVchannel channel, FILE *file);
/* Adds a function destination (called with handle and text) at the head. */
ZLV_EXPORT int ZLVaddfuncdest(ZLVenv env, ZLVchannel channel, void *handle, ZLVmsgfunc function);
/* Removes the destination with this handle and function. */
ZLV_EXPORT int ZLVdelfuncdest(ZLVenv env, ZLVchannel channel, void *handle, ZLVmsgfunc function);
/* Formats a message (at most 1023 characters) and hands it to every
   destination; returns the length of the text. */
ZLV_EXPORT int ZLVmsg(ZLVchannel channel, const char *format, ...)
    __attribute__((format(printf, 2, 3)));
/* ZLVmsg(channel, "%s", text). */
ZLV_EXPORT int ZLVmsgstr(ZLVchannel channel, const char *text);
/* Attaches file (or nothing, for NULL) to all four standard channels in place
   of the previous log file. */
ZLV_EXPORT int ZLVsetlogfile(ZLVenv env, FILE *file);
/* Returns the current log file through *file. */
ZLV_EXPORT int ZLVgetlogfile(ZLVenv env, FILE **file);

/* ===================================================================== */
/* Callbacks                                                              */
/* ===================================================================== */
/* @@API_CALLBACKS@@ */

/* ===================================================================== */
/* Problem object                                                         */
/* ===================================================================== */
/* @@API_PROBLEM@@ */
/* Frees *lp with everything it holds; *lp := NULL. */
ZLV_EXPORT int ZLVfreeprob(ZLVenv env, ZLVlp *lp);

/* ===================================================================== */
/* Optimizers                                                             */
/* ===================================================================== */
/* @@API_OPTIMIZERS@@ */

/* ===================================================================== */
/* Files                                                                  */
/* ===================================================================== */
/* @@API_FILES@@ */

/* ===================================================================== */
/* Mixed-integer model and search                                         */
/* ===================================================================== */
/* @@API_MIP@@ */

/* ===================================================================== */
/* Barrier and quadratic programs                                         */
/* ===================================================================== */
/* @@API_BARRIER_QP@@ */

/* ===================================================================== */
/* Network                                                                */
/* ===================================================================== */
/* @@API_NETWORK@@ */
/* Frees the network problem *net; *net := NULL. */
ZLV_EXPORT int ZLVNETfreeprob(ZLVenv env, ZLVnet *net);

/* ===================================================================== */
/* LP analysis                                                            */
/* ===================================================================== */
/* @@API_ANALYSIS@@ */

#ifdef __cplusplus
}
#endif

#endif /* ZOLVA_H */
