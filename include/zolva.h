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

#define ZLV_INFBOUND 1.0e20        /* the stored infinite bound: a column bound or range
                                      value of magnitude 1e17 or more is infinite, stored as
                                      -1e20 or 1e20 (network arcs: ub at or above 1e20) */
#define ZLV_BIGREAL 1.0e75         /* infinity for objective values and limits */
#define ZLV_NO_LIMIT 2100000000    /* "no limit" in counts and limits */

/* ===================================================================== */
/* Error codes                                                            */
/* ===================================================================== */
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
/* A file opened but could not be read to its end: a read error, compressed
   data that are corrupt or cut short, or a directory given as a file. */
#define ZLV_ERR_FILE_READ                                      1425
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
#define ZLV_ERR_ROW_UNFINISHED                                 1619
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
/* Each parameter's comment gives its meaning, its default and the range that
   ZLVsetintparam and ZLVsetdblparam accept (ZLVinfointparam, ZLVinfodblparam
   and ZLVinfostrparam report the same).  1e75 is the library's infinity. */
/* Advanced start: 1 starts the optimizers from the basis, start values and norms the problem
   holds (and the SAV writer writes the basis); 0 starts from scratch. Default 1, range 0 to 1. */
#define ZLV_PARAM_ADVANCED_START             1001
/* Fill the aggregator of presolve may add by one substitution (nonzeros). Default 10, range 0
   to ZLV_NO_LIMIT. */
#define ZLV_PARAM_AGGREGATOR_FILL            1002
/* How often presolve applies the aggregator: -1 once, 0 never, n up to n times. Default -1,
   range -1 to ZLV_NO_LIMIT. */
#define ZLV_PARAM_AGGREGATOR_LIMIT           1003
/* Simplex iterations between the basis snapshots written during a long run. Default 50000,
   range 1 to ZLV_NO_LIMIT. */
#define ZLV_PARAM_BASIS_SAVE_INTERVAL        1004
/* Size factor of the column file of the LU factorization (room relative to the basis nonzeros).
   Default 3, range 1.1 to 1e75. */
#define ZLV_PARAM_COL_FILE_FACTOR            1005
/* Clock of the time limit and the logs: 1 or 2 (both read the wall clock). Default 1, range 1
   to 2. */
#define ZLV_PARAM_CLOCK_TYPE                 1006
/* Crash of the starting basis: -1, 0 or 1. Default 1, range -1 to 1. */
#define ZLV_PARAM_CRASH                      1007
/* 1 lets presolve look for and remove linearly dependent rows. Default 0, range 0 to 1. */
#define ZLV_PARAM_DEPENDENCY_CHECK           1008
/* Dual simplex pricing: 0 automatic, 1 largest infeasibility, 2 to 4 dual steepest edge, 5
   largest infeasibility for 100 iterations, then steepest edge (ZLVsetintparam accepts 0 to 5).
   Default 0, range 0 to 4. */
#define ZLV_PARAM_DUAL_PRICING               1009
/* Length of the pricing candidate list; 0 automatic. Default 0, range 0 to ZLV_NO_LIMIT. */
#define ZLV_PARAM_PRICE_CANDIDATES           1010
/* Initial room for rim vectors when the MPS reader starts. Default 500, range 0 to 268435450. */
#define ZLV_PARAM_READ_RIM_SPACE             1011
/* Initial room for rim nonzeros when the MPS reader starts. Default 1000, range 0 to 268435450. */
#define ZLV_PARAM_READ_RIM_NZ_SPACE          1012
/* Pivot threshold of the LU factorization: larger is more stable, smaller is sparser. Default
   0.01, range 0.0001 to 0.99999. */
#define ZLV_PARAM_MARKOWITZ_THRESHOLD        1013
/* Optimality tolerance: how far a reduced cost may have the wrong sign at an optimum. Default
   1e-6, range 1e-9 to 0.1. */
#define ZLV_PARAM_OPTIMALITY_TOL             1014
/* Size of the bound perturbation the simplex applies when it stalls. Default 1e-6, range 1e-8
   to 1e75. */
#define ZLV_PARAM_PERTURB_CONSTANT           1015
/* Feasibility tolerance: how far a basic variable may lie outside its bounds, for the
   optimizers and presolve. Default 1e-6, range 1e-9 to 0.1. */
#define ZLV_PARAM_FEASIBILITY_TOL            1016
/* Lets the simplex skip its final refactorization and checks when no tolerance was loosened
   during the run: 0 off, 1 and 2 on. Default 0, range 0 to 2. */
#define ZLV_PARAM_FAST_FINISH                1017
/* Method of the infeasibility finder: 0 default, 1 elastic filter. Default 0, range 0 to 1. */
#define ZLV_PARAM_IIS_METHOD                 1018
/* Log level of the simplex, network and presolve: 0 none, 1 normal, 2 detailed. Default 1,
   range 0 to 2. */
#define ZLV_PARAM_LP_DISPLAY                 1019
/* Iteration limit of the simplex (and of strong branching). Default ZLV_NO_LIMIT, range 0 to
   ZLV_NO_LIMIT. */
#define ZLV_PARAM_ITERATION_LIMIT            1020
/* Initial room for rows (nodes) when a reader starts. Default 4000, range 0 to 268435450. */
#define ZLV_PARAM_READ_ROW_SPACE             1021
/* How hard a network is looked for in an LP: 1 to 3. Default 2, range 1 to 3. */
#define ZLV_PARAM_NET_EXTRACT                1022
/* Initial room for columns (arcs) when a reader starts. Default 12000, range 0 to 268435450. */
#define ZLV_PARAM_READ_COL_SPACE             1023
/* Initial room for nonzeros when a reader starts. Default 60000, range 0 to 268435450. */
#define ZLV_PARAM_READ_NZ_SPACE              1024
/* Objective lower limit: the simplex stops once the objective passes it (any value is
   accepted). Default -1e75, any value. */
#define ZLV_PARAM_OBJ_LOWER_LIMIT            1025
/* Objective upper limit: the simplex stops once the objective passes it (any value is
   accepted). Default 1e75, any value. */
#define ZLV_PARAM_OBJ_UPPER_LIMIT            1026
/* 1 perturbs the problem right after the first factorization of the dual simplex. Default 0,
   range 0 to 1. */
#define ZLV_PARAM_PERTURB_AT_START           1027
/* Iterations without progress before the simplex perturbs; 0 chooses by problem size. Default
   0, range 0 to ZLV_NO_LIMIT. */
#define ZLV_PARAM_PERTURB_LIMIT              1028
/* Primal simplex pricing: -1 and 0 partial pricing, 1 devex, 2 and 3 steepest edge, 4 candidate
   list. Default 0, range -1 to 4. */
#define ZLV_PARAM_PRIMAL_PRICING             1029
/* Presolve before the simplex: 1 on, 0 off. Default 1, range 0 to 1. */
#define ZLV_PARAM_PRESOLVE                   1030
/* Basis updates between refactorizations; 0 automatic. Default 0, range 0 to 10000. */
#define ZLV_PARAM_REFACTOR_FREQUENCY         1031
/* 1 reads SAV files with the other byte order (a file that fails is retried with the other
   order anyway). Default 0, range 0 to 1. */
#define ZLV_PARAM_SAV_BYTE_SWAP              1032
/* Size factor of the row file of the LU factorization (room relative to the basis nonzeros).
   Default 3, range 1.1 to 1e75. */
#define ZLV_PARAM_ROW_FILE_FACTOR            1033
/* Scaling of the problem for the simplex: -1 none, 0 equilibration, 1 geometric mean. Default
   0, range -1 to 1. */
#define ZLV_PARAM_SCALING                    1034
/* 1 sends the results, warning and error channels to standard output. Default 0, range 0 to 1. */
#define ZLV_PARAM_SCREEN_OUTPUT              1035
/* Threads of the row-wise matrix copy; only 1 is accepted. Default 1, range 1 to 1. */
#define ZLV_PARAM_THREADS                    1036
/* A nonzero value caps the size level the simplex chooses its work arrays by at the value minus
   1. Default 10, range 0 to ZLV_NO_LIMIT. */
#define ZLV_PARAM_SIZE_LEVEL_CAP             1037
/* Smallest pivot the refactorization accepts; the default lies below the range, so it cannot be
   set back explicitly (ZLVsetdefaults restores it). Default 1e-13, range 1e-10 to 0.9. */
#define ZLV_PARAM_PIVOT_TOL                  1038
/* Time limit of the optimizers in seconds. Default 1e75, range 0 to 1e75. */
#define ZLV_PARAM_TIME_LIMIT                 1039
/* 1 starts the simplex from the basis of the recovery file, when there is one. Default 0, range
   0 to 1. */
#define ZLV_PARAM_LOAD_RECOVERY_FILE         1041
/* 1 lets presolve say which row or column proves a model infeasible or unbounded, and reports
   errors ZLV_ERR_PRESOLVE_INF_OR_UNBD, ZLV_ERR_PRESOLVE_INFEASIBLE and
   ZLV_ERR_PRESOLVE_UNBOUNDED. Default 1, range 0 to 1. */
#define ZLV_PARAM_PRESOLVE_DIAGNOSTICS       1043
/* Presolve forms and solves the dual problem: -1 never, 0 automatic, 1 always. Default 0, range
   -1 to 1. */
#define ZLV_PARAM_PRESOLVE_DUAL              1044
/* Size factor of the postsolve pool of presolve: its blocks hold this times the rows plus
   columns in records and this times the nonzeros in values. Default 0.1, range 0.001 to 1. */
#define ZLV_PARAM_SPARE_FRACTION             1045
/* Rows (nodes) of room added when a problem grows. Default 100, range 0 to 268435450. */
#define ZLV_PARAM_ROW_GROWTH                 1046
/* Columns (arcs) of room added when a problem grows. Default 100, range 0 to 268435450. */
#define ZLV_PARAM_COL_GROWTH                 1047
/* Nonzeros of room added when a problem grows. Default 500, range 0 to 268435450. */
#define ZLV_PARAM_NZ_GROWTH                  1048
/* Tolerance of the dual simplex adaptive tolerance scheme. Default 1e-6, range 1e-10 to 0.1. */
#define ZLV_PARAM_ADAPTIVE_DUAL_TOL          1049
/* Tolerance of the primal simplex adaptive tolerance scheme. Default 1e-6, range 1e-10 to 0.1. */
#define ZLV_PARAM_ADAPTIVE_PRIMAL_TOL        1050
/* 1 lets the dual ratio test flip boxed columns between their bounds. Default 1, range 0 to 1. */
#define ZLV_PARAM_BOUND_FLIPS                1051
/* Presolve passes: -1 as many as make progress, n at most n. Default -1, range -1 to
   ZLV_NO_LIMIT. */
#define ZLV_PARAM_PRESOLVE_PASSES            1052
/* 1 starts the pricing weight estimates of both simplex methods in their fixed mode instead of
   one chosen by size. Default 0, range 0 to 1. */
#define ZLV_PARAM_WEIGHT_ESTIMATE_SWITCH     1054
/* Smallest relative pivot the aggregator of presolve substitutes through. Default 0.05, range
   1e-10 to 0.99. */
#define ZLV_PARAM_AGGREGATOR_TOL             1055
/* 1 checks array arguments entry by entry (NaN, infinities, duplicates, bad senses). Default 0,
   range 0 to 1. */
#define ZLV_PARAM_DATA_CHECK                 1056
/* Presolve reductions allowed: 0 none, 1 primal only, 2 dual only, 3 both. Default 3, range 0
   to 3. */
#define ZLV_PARAM_REDUCE                     1057
/* 1 allows presolve reductions whose undoing is not linear. Default 1, range 0 to 1. */
#define ZLV_PARAM_PRELINEAR                  1058
/* 1 runs the knapsack pass of the MIP presolve, which tightens the coefficients and capacity
   of knapsack rows over binaries. Default 0, range 0 to 1. */
#define ZLV_PARAM_PRESOLVE_SWITCH_A          1059
/* 1 runs the implied-bound pre-pass (ZLVbasicpresolve) when presolve sets up on a problem that
   is not a QP and primal reductions are allowed. Default 0, range 0 to 1. */
#define ZLV_PARAM_PRESOLVE_SWITCH_B          1060
/* Switch of the aggregator pass of presolve: 1 on, 0 off. Default 1, range 0 to 1. */
#define ZLV_PARAM_AGGREGATOR_SWITCH          1061
/* Method of ZLVlpopt: 0 automatic (dual simplex), 1 primal simplex, 2 dual simplex, 3 network
   then dual simplex, 4 barrier. Default 0, range 0 to 4. */
#define ZLV_PARAM_LP_METHOD                  1062
/* Hand-over between the dual and the primal simplex at the end of a run: -1 never, 0 automatic,
   1 always. Default 0, range -1 to 1. */
#define ZLV_PARAM_METHOD_SWITCH              1063
/* Folder for temporary files (at most 511 characters). Default ".". */
#define ZLV_PARAM_WORK_DIR                   1064
/* Working memory in megabytes: a barrier factor asked to go out of core (ZLV_PARAM_BAR_OUT_OF_CORE)
   stays in memory when it fits and works in this much when it does not, and the open nodes of
   the MIP search beyond it go by ZLV_PARAM_NODE_FILE_IND. Default 128, range 0 to 1e75. */
#define ZLV_PARAM_WORK_MEMORY                1065
/* Packing of the full problem's matrix while a presolved problem is solved: -1 never, 0
   automatic, 1 always. Default 0, range -1 to 1. */
#define ZLV_PARAM_COMPRESS_MATRIX            1066
/* 1 prints every parameter change that succeeds. Default 0, range 0 to 1. */
#define ZLV_PARAM_PARAM_DISPLAY              1067
/* 1 removes the candidate limit of the ratio tests. Default 0, range 0 to 1. */
#define ZLV_PARAM_RATIO_UNLIMITED            1068
/* 1 runs the singleton dual-bound pass in the first round of the MIP presolve (primal and
   dual reductions allowed, no SOS). Default 0, range 0 to 1. */
#define ZLV_PARAM_PRESOLVE_SWITCH_C          1069

/* ===================================================================== */
/* Parameters: mixed-integer (1042, 2001-2058)                            */
/* ===================================================================== */
/* Read by ZLVmipopt, which copies them into its search settings when it starts: a change
   during a search takes effect at the next ZLVmipopt. */
/* 1 lets the singleton reductions of the MIP presolve handle an integer column whose row keeps
   integral values. Default 0, range 0 to 1. */
#define ZLV_PARAM_EFFECTIVE_SLACK            1042
/* Branch taken first: -1 down, 0 automatic, 1 up. Default 0, range -1 to 1. */
#define ZLV_PARAM_BRANCH_DIRECTION           2001
/* Backtracking tolerance: how readily the search leaves a dive for a node from the tree.
   Default 0.01, range 0 to 1. */
#define ZLV_PARAM_BACKTRACK                  2002
/* Clique cuts: -1 none, 0 automatic, 1 and 2 more. Default 0, range -1 to 2. */
#define ZLV_PARAM_CLIQUE_CUTS                2003
/* Coefficient reduction of the MIP presolve: 0 none, 1 and 2 stronger. Default 2, range 0 to 2. */
#define ZLV_PARAM_COEF_REDUCE                2004
/* Cover cuts: -1 none, 0 automatic, 1 and 2 more. Default 0, range -1 to 2. */
#define ZLV_PARAM_COVER_CUTS                 2005
/* Starting cutoff of a maximization: nodes whose bound is below it are dropped. Default -1e75,
   range -1e75 to 1e75. */
#define ZLV_PARAM_LOWER_CUTOFF               2006
/* Starting cutoff of a minimization: nodes whose bound is above it are dropped. Default 1e75,
   range -1e75 to 1e75. */
#define ZLV_PARAM_UPPER_CUTOFF               2007
/* The search ends when |best integer - best bound| is below this. Default 1e-6, range 0 to
   1e20. */
#define ZLV_PARAM_ABS_MIP_GAP                2008
/* The search ends when |best integer - best bound| is below this times (|best integer| +
   1e-10). Default 0.0001, range 0 to 1. */
#define ZLV_PARAM_REL_MIP_GAP                2009
/* How far an integer column may lie from an integer and still count as integral. Default 1e-5,
   range 1e-9 to 1. */
#define ZLV_PARAM_INTEGRALITY_TOL            2010
/* Rounding heuristic at the root: -1 never, 0 automatic, 1 always. Default -1, range -1 to 1. */
#define ZLV_PARAM_ROUNDING_HEURISTIC         2011
/* Log level of the MIP search: 0 none to 5 every node (4 and 5 keep the LP logs). Default 2,
   range 0 to 5. */
#define ZLV_PARAM_MIP_DISPLAY                2012
/* Nodes between two lines of the MIP log. Default 100, range 1 to ZLV_NO_LIMIT. */
#define ZLV_PARAM_MIP_INTERVAL               2013
/* Threads of the MIP search; below 2 the search is sequential.  The processor count is the
   number of processors the process may run on (its CPU set). Default the processor count,
   range 1 to the processor count. */
#define ZLV_PARAM_MIP_THREADS                2014
/* The search ends after this many integer solutions. Default ZLV_NO_LIMIT, range 1 to
   ZLV_NO_LIMIT. */
#define ZLV_PARAM_INT_SOL_LIMIT              2015
/* Open nodes beyond the working memory (ZLV_PARAM_WORK_MEMORY): 0 kept in memory, 1 compressed
   in memory, 2 written to node files, 3 compressed and written. Default 1, range 0 to 3. */
#define ZLV_PARAM_NODE_FILE_IND              2016
/* The search ends after this many nodes in one call of ZLVmipopt. Default ZLV_NO_LIMIT, range 0
   to ZLV_NO_LIMIT. */
#define ZLV_PARAM_NODE_LIMIT                 2017
/* Node selection: 0 depth first, 1 best bound, 2 best estimate, 3 alternative best estimate.
   Default 1, range 0 to 3. */
#define ZLV_PARAM_NODE_SELECT                2018
/* After an integer solution of value z the cutoff becomes z minus this (for a minimization).
   Default 0, range -1e75 to 1e75. */
#define ZLV_PARAM_OBJ_DIFFERENCE             2019
/* 1 branches by the priority order when the problem has one. Default 1, range 0 to 1. */
#define ZLV_PARAM_MIP_ORDER_IND              2020
/* 1 fixes columns by their reduced costs at the nodes. Default 1, range 0 to 1. */
#define ZLV_PARAM_REDUCED_COST_FIX           2021
/* When the absolute difference is 0: after an integer solution of value z the cutoff becomes z
   - |z| times this (for a minimization). Default 0, range 0 to 1. */
#define ZLV_PARAM_REL_OBJ_DIFFERENCE         2022
/* Stored and reported only. Default 0, range 0 to 1. */
#define ZLV_PARAM_MIP_SPARE_2023             2023
/* Stored and reported only. Default 2, range 2 to ZLV_NO_LIMIT. */
#define ZLV_PARAM_MIP_SPARE_2024             2024
/* Algorithm of the root relaxation, as for ZLV_PARAM_MIP_SUB_ALGORITHM. Default 2, range 1 to
   6. */
#define ZLV_PARAM_START_ALGORITHM            2025
/* Algorithm of the node LPs: 1 primal simplex, 2 dual simplex, 3 network simplex, 4 barrier
   with crossover, 5 dual simplex then barrier, 6 barrier without crossover. Default 2, range 1
   to 6. */
#define ZLV_PARAM_MIP_SUB_ALGORITHM          2026
/* Memory of the search tree in megabytes: the search ends when its open nodes need more.
   Default 1e75, range 0 to 1e75. */
#define ZLV_PARAM_TREE_MEMORY                2027
/* Branching column rule: -1 least infeasible, 0 automatic, 1 most infeasible, 2 pseudo costs, 3
   strong branching, 4 estimates from the row duals. Default 0, range -1 to 4. */
#define ZLV_PARAM_VARIABLE_SELECT            2028
/* Bound strengthening in the MIP presolve and at the root: -1 automatic, 0 off, 1 on. Default
   -1, range -1 to 1. */
#define ZLV_PARAM_BOUND_STRENGTHEN           2029
/* Primal heuristic: -1 never, 0 at the root and every 10th node, n at the root and every n-th
   node. Default 0, range -1 to ZLV_NO_LIMIT. */
#define ZLV_PARAM_HEURISTIC_FREQ             2031
/* Priority order made for a problem without one: -1 and 0 none, 1 by decreasing cost, 2 by
   bound range, 3 by increasing cost per coefficient. Default 0, range -1 to 3. */
#define ZLV_PARAM_MIP_ORDER_TYPE             2032
/* Cuts may grow a node LP to this many times its root row count. Default 4, range 0 to 1e75. */
#define ZLV_PARAM_CUTS_FACTOR                2033
/* 1 lets the LP presolve and the aggregator run on the root relaxation. Default 0, range 0 to
   1. */
#define ZLV_PARAM_ROOT_LP_PRESOLVE           2034
/* 1 starts the search from the MIP start the problem holds. Default 0, range 0 to 1. */
#define ZLV_PARAM_MIP_START_IND              2035
/* Bound strengthening at the nodes: -1 never, 0 automatic, 1 at every node. Default 0, range -1
   to 1. */
#define ZLV_PARAM_NODE_BOUND_STRENGTHEN      2037
/* 1 fixes the columns a branched column dominates on its down branch; -1 and 0 do not. Default
   1, range -1 to 1. */
#define ZLV_PARAM_CONFLICT_FIXING            2038
/* Under best-estimate selection every n-th choice takes the best-bound node; 0 never. Default
   7, range 0 to ZLV_NO_LIMIT. */
#define ZLV_PARAM_BEST_BOUND_INTERVAL        2039
/* Flow cover cuts: -1 none, 0 automatic, 1 and 2 more. Default 0, range -1 to 2. */
#define ZLV_PARAM_FLOW_COVER_CUTS            2040
/* Implied bound cuts: -1 none, 0 automatic, 1 and 2 more. Default 0, range -1 to 2. */
#define ZLV_PARAM_IMPLIED_BOUND_CUTS         2041
/* Probing at the root: -1 and 0 none, 1 to 3 more and more. Default 0, range -1 to 3. */
#define ZLV_PARAM_PROBE                      2042
/* GUB cover cuts: -1 none, 0 automatic, 1 and 2 more. Default 0, range -1 to 2. */
#define ZLV_PARAM_GUB_CUTS                   2044
/* Strong branching: most candidate columns tried. Default 10, range 1 to ZLV_NO_LIMIT. */
#define ZLV_PARAM_STRONG_CAND_LIST           2045
/* Strong branching: simplex iterations per trial; 0 automatic. Default 0, range 0 to
   ZLV_NO_LIMIT. */
#define ZLV_PARAM_STRONG_IT_LIMIT            2046
/* Threads of strong branching while the search itself runs on one thread. Default 1, range 1 to
   the processor count. */
#define ZLV_PARAM_STRONG_THREADS             2047
/* Most candidate columns of one pass of Gomory fractional cuts. Default 200, range 1 to
   ZLV_NO_LIMIT. */
#define ZLV_PARAM_GOMORY_CAND_LIST           2048
/* Gomory fractional cuts at the root: -1 none, 0 automatic, 1 one pass, 2 five passes. Default
   0, range -1 to 2. */
#define ZLV_PARAM_GOMORY_CUTS                2049
/* Passes of Gomory fractional cuts under the automatic setting; 0 automatic. Default 0, range 0
   to ZLV_NO_LIMIT. */
#define ZLV_PARAM_GOMORY_PASSES              2050
/* Flow path cuts: -1 none, 0 automatic, 1 and 2 more. Default 0, range -1 to 2. */
#define ZLV_PARAM_FLOW_PATH_CUTS             2051
/* Mixed integer rounding cuts: -1 none, 0 automatic, 1 and 2 more. Default 0, range -1 to 2. */
#define ZLV_PARAM_MIR_CUTS                   2052
/* Disjunctive cuts at the root: -1 to 1 none, 2 two passes, 3 five passes. Default 0, range -1
   to 3. */
#define ZLV_PARAM_DISJUNCTIVE_CUTS           2053
/* Most rows combined into one flow cover or MIR cut; 0 none. Default 3, range 0 to
   ZLV_NO_LIMIT. */
#define ZLV_PARAM_AGG_CUT_LIMIT              2054
/* What the MIP callbacks see: 1 the presolved problem, 0 the original problem. Default 1, range
   0 to 1. */
#define ZLV_PARAM_MIP_CB_REDUCED_LP          2055
/* Rounds of the root cut loop: -1 none, 0 automatic, n at most n. Default 0, range -1 to
   ZLV_NO_LIMIT. */
#define ZLV_PARAM_CUT_PASSES                 2056
/* 1 turns rows with large slack after the root into lazy constraints. Default 0, range 0 to 1. */
#define ZLV_PARAM_LAZY_SLACK_ROWS            2057
/* Emphasis of the search: 0 optimality, 1 integer feasibility. Default 0, range 0 to 1. */
#define ZLV_PARAM_MIP_EMPHASIS               2058

/* MIP callbacks, held with their handles in the MIP parameter group.  Every
   one is called with (environment, callback data, where-from code, handle,
   ...) and returns 0 to go on; the callback data is the search's context,
   to be handed back to the query functions.  The int* action word is 0 (go
   on), 1 (stop the search) or 2 (use what the callback supplied). */
/* Generic MIP callback: where-from 101 and 107-110. */
typedef int (*ZLVmipcbfunc)(ZLVenv env, void *cbdata, int wherefrom, void *handle);
/* Branch callback (102): branch type ('0' column, '1'/'2' SOS type), SOS set
   (-1 for a column), branch count, bound-change count, node estimates,
   branch begins, column indices, bound kinds 'L'/'U'/'B', bound values,
   action. */
typedef int (*ZLVbranchcbfunc)(ZLVenv env, void *cbdata, int wherefrom, void *handle, int type,
                               int sos, int nodecnt, int bdcnt, double *nodeest, int *nodebeg,
                               int *indices, char *lu, int *bd, int *useraction);
/* Cut callback (106): action. */
typedef int (*ZLVcutcbfunc)(ZLVenv env, void *cbdata, int wherefrom, void *handle,
                            int *useraction);
/* Node callback (103): index of the node to process next, action. */
typedef int (*ZLVnodecbfunc)(ZLVenv env, void *cbdata, int wherefrom, void *handle, int *nodeindex,
                             int *useraction);
/* Heuristic callback (104): objective value, x, check-feasibility flag,
   action. */
typedef int (*ZLVheuristiccbfunc)(ZLVenv env, void *cbdata, int wherefrom, void *handle,
                                  double *objval, double *x, int *checkfeas, int *useraction);
/* Node-LP solve callback (105): action. */
typedef int (*ZLVsolvecbfunc)(ZLVenv env, void *cbdata, int wherefrom, void *handle,
                              int *useraction);
/* Incumbent callback (111): objective value, x, accept flag (starts at 1),
   action. */
typedef int (*ZLVincumbentcbfunc)(ZLVenv env, void *cbdata, int wherefrom, void *handle,
                                  double objval, double *x, int *isfeas, int *useraction);

/* ===================================================================== */
/* Parameters: barrier (3001-3021)                                        */
/* ===================================================================== */
/* Read by the barrier optimizer: ZLVbaropt, ZLVhybbaropt, and ZLVlpopt or the MIP search when
   they run the barrier. */
/* When positive, the dual starting value of the barrier. Default 0, range 0 to 1e18. */
#define ZLV_PARAM_BAR_DUAL_START             3001
/* Convergence tolerance of the barrier (relative gap). Default 1e-8, range 1e-12 to 1e75. */
#define ZLV_PARAM_BAR_CONV_TOL               3002
/* Growth limit: the barrier stops when its growth measure reaches this. Default 1000000, range
   1 to 1e75. */
#define ZLV_PARAM_BAR_GROWTH                 3003
/* Objective range: the barrier stops when the primal objective falls below minus this or the
   dual objective rises above it. Default 1e20, range 0 to 1e75. */
#define ZLV_PARAM_BAR_OBJ_RANGE              3004
/* When positive, the primal starting value of the barrier. Default 0, range 0 to 1e18. */
#define ZLV_PARAM_BAR_PRIMAL_START           3005
/* Below 1e20, infinite column bounds are made finite at this distance for the barrier. Default
   1e20, range 0.001 to 1e20. */
#define ZLV_PARAM_BAR_VAR_BOUND              3006
/* Barrier variant: 0 standard, 1 homogeneous, 2 homogeneous with the alternative start, 3 as 0.
   Default 0, range 0 to 3. */
#define ZLV_PARAM_BAR_ALGORITHM              3007
/* Nonzeros from which a column counts as dense; 0 automatic. Default 0, range 0 to
   ZLV_NO_LIMIT. */
#define ZLV_PARAM_BAR_DENSE_COL_NZ           3009
/* Log level of the barrier: 0 none, 1 normal, 2 detailed. Default 1, range 0 to 2. */
#define ZLV_PARAM_BAR_DISPLAY                3010
/* Iteration limit of the barrier; -1 automatic (200, or 400 from 50000 columns). Default -1,
   range -1 to ZLV_NO_LIMIT. */
#define ZLV_PARAM_BAR_ITERATION_LIMIT        3012
/* Most centering corrections per barrier iteration; -1 automatic. Default -1, range -1 to
   ZLV_NO_LIMIT. */
#define ZLV_PARAM_BAR_CORRECTIONS            3013
/* Fill-reducing ordering: 0 automatic, 1 approximate minimum degree, 2 approximate minimum
   fill, 3 nested dissection. Default 0, range 0 to 3. */
#define ZLV_PARAM_BAR_ORDERING               3014
/* Dense columns are looked for only in problems with at least this many rows. Default 100,
   range 1 to ZLV_NO_LIMIT. */
#define ZLV_PARAM_BAR_DENSE_MIN_ROWS         3015
/* Threads of the barrier factorization and solves. Default the processor count, range 1 to the
   processor count. */
#define ZLV_PARAM_BAR_THREADS                3016
/* Starting-point algorithm of the barrier: 1 to 4. Default 1, range 1 to 4. */
#define ZLV_PARAM_BAR_START_ALG              3017
/* Crossover after the barrier: -1 none, 0 and 1 primal, 2 dual. Default 0, range -1 to 2. */
#define ZLV_PARAM_BAR_CROSSOVER_METHOD       3018
/* 1 keeps the barrier's Cholesky factor in temporary files. Default 0, range 0 to 1. */
#define ZLV_PARAM_BAR_OUT_OF_CORE            3019
/* Dense kernel of the barrier factorization: -1 plain, 0 chosen by the processor, 1 and 2
   variants. Default 0, range -1 to 2. */
#define ZLV_PARAM_BAR_KERNEL                 3020
/* Megabytes the Cholesky factor of the barrier may occupy. Default 1e75, range 0 to 1e75. */
#define ZLV_PARAM_BAR_MEMORY_LIMIT           3021

/* ===================================================================== */
/* Parameters: quadratic data (4001-4002)                                 */
/* ===================================================================== */
/* Initial room for the nonzeros of a quadratic objective. Default 500, range 0 to 268435450. */
#define ZLV_PARAM_QP_NZ_SPACE                4001
/* Nonzeros of room added when a quadratic objective grows. Default 200, range 0 to 268435450. */
#define ZLV_PARAM_QP_NZ_GROWTH               4002

/* ===================================================================== */
/* Parameters: network (5001-5005)                                        */
/* ===================================================================== */
/* Read by the network simplex (ZLVNETprimopt). */
/* Iteration limit of the network simplex. Default ZLV_NO_LIMIT, range 0 to ZLV_NO_LIMIT. */
#define ZLV_PARAM_NET_ITERATION_LIMIT        5001
/* Optimality tolerance of the network simplex (reduced costs). Default 1e-6, range 1e-11 to
   0.1. */
#define ZLV_PARAM_NET_OPTIMALITY_TOL         5002
/* Feasibility tolerance of the network simplex (flows on their bounds). Default 1e-6, range
   1e-11 to 0.1. */
#define ZLV_PARAM_NET_FEASIBILITY_TOL        5003
/* Network pricing: 0 automatic (partial pricing over blocks of consecutive arcs; the network
   optimizer on an LP takes 3 for it), 1 partial (interleaved blocks), 2 candidate list, 3
   sorted candidate list. Default 0, range 0 to 3. */
#define ZLV_PARAM_NET_PRICING                5004
/* Log level of the network simplex: 0 none, 1 and 2 (2 also counts artificial flows in the
   objective). Default 2, range 0 to 2. */
#define ZLV_PARAM_NET_DISPLAY                5005

/* Network callback, held with its handle in the network parameter group:
   called with (environment, network problem, where-from 3, handle); a
   nonzero result stops the run. */
typedef int (*ZLVnetcbfunc)(ZLVenv env, void *cbdata, int wherefrom, void *handle);

/* ===================================================================== */
/* Solution statuses                                                      */
/* ===================================================================== */
/* Solution statuses: simplex and barrier 1-20, 32-43; mixed-integer 101-117.
   ZLVgetstatstring gives their texts. */
#define ZLV_STAT_OPTIMAL                                        1
#define ZLV_STAT_INFEASIBLE                                     2
#define ZLV_STAT_UNBOUNDED                                      3
#define ZLV_STAT_OBJECTIVE_LIMIT_EXCEEDED                       4
#define ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE              5
#define ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE            6
#define ZLV_STAT_TIME_LIMIT_EXCEEDED_FEASIBLE                   7
#define ZLV_STAT_TIME_LIMIT_EXCEEDED_INFEASIBLE                 8
#define ZLV_STAT_NON_OPTIMAL_FEASIBLE                           9
#define ZLV_STAT_NON_OPTIMAL_INFEASIBLE                         10
#define ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES          11
#define ZLV_STAT_ABORTED_FEASIBLE                               12
#define ZLV_STAT_ABORTED_INFEASIBLE                             13
#define ZLV_STAT_ABORTED_DUAL_INFEASIBLE                        14
#define ZLV_STAT_ABORTED_PRIMAL_INFEASIBLE                      15
#define ZLV_STAT_ABORTED_PRIMAL_DUAL_INFEASIBLE                 16
#define ZLV_STAT_ABORTED_PRIMAL_AND_DUAL_FEASIBLE               17
#define ZLV_STAT_ABORTED_CROSSOVER                              18
#define ZLV_STAT_UNBOUNDED_OR_INFEASIBLE                        19
#define ZLV_STAT_USER_PIVOT_USED                                20
#define ZLV_STAT_PRIMAL_INFEASIBLE                              32
#define ZLV_STAT_DUAL_INFEASIBLE                                33
#define ZLV_STAT_PRIMAL_DUAL_INFEASIBLE                         34
#define ZLV_STAT_PRIMAL_OBJECTIVE_LIMIT_EXCEEDED                35
#define ZLV_STAT_DUAL_OBJECTIVE_LIMIT_EXCEEDED                  36
#define ZLV_STAT_OPTIMAL_FACE_UNBOUNDED                         37
#define ZLV_STAT_NONOPTIMAL_FEASIBLE                            38
#define ZLV_STAT_NONOPTIMAL_PRIMAL_INFEASIBLE                   39
#define ZLV_STAT_NONOPTIMAL_DUAL_INFEASIBLE                     40
#define ZLV_STAT_NONOPTIMAL_PRIMAL_DUAL_INFEASIBLE              41
#define ZLV_STAT_NUMERICAL_ERRORS_ENCOUNTERED                   42
#define ZLV_STAT_INCONSISTENT_CONSTRAINTS                       43
#define ZLV_STAT_INTEGER_OPTIMAL_SOLUTION                       101
#define ZLV_STAT_INTEGER_OPTIMAL_TOLERANCE                      102
#define ZLV_STAT_INTEGER_INFEASIBLE                             103
#define ZLV_STAT_SOLUTION_LIMIT_EXCEEDED_INTEGER_FEASIBLE       104
#define ZLV_STAT_NODE_LIMIT_EXCEEDED_INTEGER_FEASIBLE           105
#define ZLV_STAT_NODE_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION        106
#define ZLV_STAT_TIME_LIMIT_EXCEEDED_INTEGER_FEASIBLE           107
#define ZLV_STAT_TIME_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION        108
#define ZLV_STAT_ERROR_TERMINATION_INTEGER_FEASIBLE             109
#define ZLV_STAT_ERROR_TERMINATION_NO_INTEGER_SOLUTION          110
#define ZLV_STAT_MEMORY_LIMIT_EXCEEDED_INTEGER_FEASIBLE         111
#define ZLV_STAT_MEMORY_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION      112
#define ZLV_STAT_ABORTED_INTEGER_FEASIBLE                       113
#define ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION                    114
#define ZLV_STAT_INTEGER_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES  115
#define ZLV_STAT_ERROR_TERMINATION_INTEGER_FEASIBLE_NO_TREE     116
#define ZLV_STAT_ERROR_TERMINATION_NO_INTEGER_SOLUTION_NO_TREE  117

/* ===================================================================== */
/* Problem types                                                          */
/* ===================================================================== */
#define ZLV_PROB_LP 0
#define ZLV_PROB_MIP 1
#define ZLV_PROB_RELAXED_MIP 2
#define ZLV_PROB_FIXED_MIP 3
#define ZLV_PROB_NODE_LP 4
#define ZLV_PROB_QP 5
#define ZLV_PROB_ZEROED_QP 6

/* ===================================================================== */
/* Callback codes                                                         */
/* ===================================================================== */
/* LP callback, held with its handle in the general parameter group: called
   with (environment, problem being optimized, where-from 1-7, handle); a
   nonzero result stops the optimizer with its aborted status.  ZLVmipcbfunc
   and ZLVnetcbfunc have the same signature and name the same type. */
typedef int (*ZLVlpcbfunc)(ZLVenv env, void *cbdata, int wherefrom, void *handle);

/* Where-from codes: the algorithm that calls the callback. */
#define ZLV_CB_PRIMAL            1   /* primal simplex (callback data: problem) */
#define ZLV_CB_DUAL              2   /* dual simplex (problem) */
#define ZLV_CB_NETWORK           3   /* network simplex (network problem) */
#define ZLV_CB_PRIMAL_CROSSOVER  4   /* primal crossover push phase (problem) */
#define ZLV_CB_DUAL_CROSSOVER    5   /* dual crossover push phase (problem) */
#define ZLV_CB_BARRIER           6   /* barrier (problem) */
#define ZLV_CB_PRESOLVE          7   /* presolve (problem) */
#define ZLV_CB_MIP               101 /* MIP search (search context) */
#define ZLV_CB_MIP_BRANCH        102 /* branch callback */
#define ZLV_CB_MIP_NODE          103 /* node selection callback */
#define ZLV_CB_MIP_HEURISTIC     104 /* heuristic callback */
#define ZLV_CB_MIP_SOLVE         105 /* node solve callback */
#define ZLV_CB_MIP_CUT           106 /* cut callback */
#define ZLV_CB_MIP_PROBE         107 /* probing */
#define ZLV_CB_MIP_FRACCUT       108 /* fractional cut generation */
#define ZLV_CB_MIP_DISJCUT       109 /* disjunctive cut generation */
#define ZLV_CB_MIP_FLOWMIR       110 /* flow and MIR cut generation */
#define ZLV_CB_MIP_INCUMBENT     111 /* incumbent callback */

/* Information codes of ZLVgetcallbackinfo, with the type the result points
   to.  LP, network, barrier and presolve progress: */
#define ZLV_CB_INFO_PRIMAL_OBJ           1   /* double */
#define ZLV_CB_INFO_DUAL_OBJ             2   /* double */
#define ZLV_CB_INFO_PRIMAL_INFMEAS       3   /* double */
#define ZLV_CB_INFO_DUAL_INFMEAS         4   /* double */
#define ZLV_CB_INFO_PRIMAL_FEAS          5   /* int */
#define ZLV_CB_INFO_DUAL_FEAS            6   /* int */
#define ZLV_CB_INFO_ITCOUNT              7   /* int */
#define ZLV_CB_INFO_PRIMAL_PUSHES        8   /* int */
#define ZLV_CB_INFO_PRIMAL_EXCHANGES     9   /* int */
#define ZLV_CB_INFO_DUAL_PUSHES          10  /* int */
#define ZLV_CB_INFO_DUAL_EXCHANGES       11  /* int */
#define ZLV_CB_INFO_SUPERBASICS          12  /* int */
#define ZLV_CB_INFO_PRESOLVE_ROWS_GONE   13  /* int */
#define ZLV_CB_INFO_PRESOLVE_COLS_GONE   14  /* int */
#define ZLV_CB_INFO_PRESOLVE_AGGSUBST    15  /* int */
#define ZLV_CB_INFO_PRESOLVE_COEFFS      16  /* int */
#define ZLV_CB_INFO_USER_PROBLEM         17  /* ZLVlp: the caller's problem */
/* MIP search progress: */
#define ZLV_CB_INFO_BEST_INTEGER         101 /* double */
#define ZLV_CB_INFO_BEST_REMAINING       102 /* double */
#define ZLV_CB_INFO_NODE_COUNT           103 /* int */
#define ZLV_CB_INFO_NODES_LEFT           104 /* int */
#define ZLV_CB_INFO_MIP_ITERATIONS       105 /* int */
#define ZLV_CB_INFO_CUTOFF               106 /* double */
#define ZLV_CB_INFO_CLIQUE_COUNT         107 /* int */
#define ZLV_CB_INFO_COVER_COUNT          108 /* int */
#define ZLV_CB_INFO_MIP_FEAS             109 /* int */
#define ZLV_CB_INFO_FLOWCOVER_COUNT      110 /* int */
#define ZLV_CB_INFO_GUBCOVER_COUNT       111 /* int */
#define ZLV_CB_INFO_IMPLBD_COUNT         112 /* int */
#define ZLV_CB_INFO_PROBE_PHASE          113 /* int */
#define ZLV_CB_INFO_PROBE_PROGRESS       114 /* double */
#define ZLV_CB_INFO_FRACCUT_COUNT        115 /* int */
#define ZLV_CB_INFO_FRACCUT_PROGRESS     116 /* double */
#define ZLV_CB_INFO_DISJCUT_COUNT        117 /* int */
#define ZLV_CB_INFO_DISJCUT_PROGRESS     118 /* double */
#define ZLV_CB_INFO_FLOWPATH_COUNT       119 /* int */
#define ZLV_CB_INFO_MIRCUT_COUNT         120 /* int */
#define ZLV_CB_INFO_FLOWMIR_PROGRESS     121 /* double */
#define ZLV_CB_INFO_THREAD_INDEX         122 /* int */
#define ZLV_CB_INFO_THREAD_COUNT         123 /* int */
/* Node information of the node and branch callbacks: */
#define ZLV_CB_INFO_NODE_SUM_INFEAS      201 /* double */
#define ZLV_CB_INFO_NODE_NUM_INFEAS      202 /* int */
#define ZLV_CB_INFO_NODE_ESTIMATE        203 /* double */
#define ZLV_CB_INFO_NODE_DEPTH           204 /* int */
#define ZLV_CB_INFO_NODE_OBJVAL          205 /* double */
#define ZLV_CB_INFO_NODE_TYPE            206 /* int */
#define ZLV_CB_INFO_NODE_VAR             207 /* int */
#define ZLV_CB_INFO_NODE_SOS             208 /* int */
#define ZLV_CB_INFO_NODE_SEQNUM          209 /* int */
/* SOS information: */
#define ZLV_CB_INFO_SOS_TYPE             240 /* char */
#define ZLV_CB_INFO_SOS_SIZE             241 /* int */
#define ZLV_CB_INFO_SOS_IS_FEASIBLE      242 /* int */
#define ZLV_CB_INFO_SOS_PRIORITY         243 /* int */
#define ZLV_CB_INFO_SOS_MEMBER_INDEX     244 /* int */
#define ZLV_CB_INFO_SOS_MEMBER_REFSTAGE  245 /* int */
#define ZLV_CB_INFO_SOS_MEMBER_WEIGHT    246 /* double */
#define ZLV_CB_INFO_SOS_NUM              247 /* int */
/* Column information: */
#define ZLV_CB_VAR_TYPE                  251 /* char */
#define ZLV_CB_VAR_DOWN_PSEUDOCOST       252 /* double */
#define ZLV_CB_VAR_UP_PSEUDOCOST         253 /* double */
#define ZLV_CB_VAR_PRIORITY              254 /* int */
#define ZLV_CB_VAR_DIRECTION             255 /* char */
#define ZLV_CB_VAR_INCUMBENT             256 /* double */
#define ZLV_CB_VAR_INTINFEAS             257 /* int */
#define ZLV_CB_VAR_GLOBAL_LB             258 /* double */
#define ZLV_CB_VAR_GLOBAL_UB             259 /* double */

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
/* Resets every parameter of every group to its default. */
ZLV_EXPORT int ZLVsetdefaults(ZLVenv env);
/* Sets int parameter number to value (ZLV_ERR_BAD_PARAM_NUMBER unknown,
   ZLV_ERR_PARAM_TOO_SMALL/ZLV_ERR_PARAM_TOO_BIG out of range). */
ZLV_EXPORT int ZLVsetintparam(ZLVenv env, int number, int value);
/* Sets double parameter number to value (ZLV_ERR_BAD_PARAM_NUMBER unknown,
   ZLV_ERR_PARAM_TOO_SMALL/ZLV_ERR_PARAM_TOO_BIG out of range). */
ZLV_EXPORT int ZLVsetdblparam(ZLVenv env, int number, double value);
/* Sets text parameter number (ZLV_ERR_STR_PARAM_TOO_LONG for 512 characters or more). */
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
/* The six functions below print nothing; ZLV_ERR_NO_ENVIRONMENT for an invalid environment.
   A parameter environment starts with its parent's callbacks; ZLVsetdefaults
   removes them.  Installs the LP callback and its handle (NULL removes it). */
ZLV_EXPORT int ZLVsetlpcallbackfunc(ZLVenv env, ZLVlpcbfunc callback, void *cbhandle);
/* Returns the LP callback and its handle; either out pointer may be NULL. */
ZLV_EXPORT int ZLVgetlpcallbackfunc(ZLVenv env, ZLVlpcbfunc *callback_p, void **cbhandle_p);
/* Installs the generic MIP callback and its handle (NULL removes it). */
ZLV_EXPORT int ZLVsetmipcallbackfunc(ZLVenv env, ZLVmipcbfunc callback, void *cbhandle);
/* Returns the generic MIP callback and its handle; outs may be NULL. */
ZLV_EXPORT int ZLVgetmipcallbackfunc(ZLVenv env, ZLVmipcbfunc *callback_p, void **cbhandle_p);
/* Installs the network callback and its handle (NULL removes it). */
ZLV_EXPORT int ZLVsetnetcallbackfunc(ZLVenv env, ZLVnetcbfunc callback, void *cbhandle);
/* Returns the network callback and its handle; outs may be NULL. */
ZLV_EXPORT int ZLVgetnetcallbackfunc(ZLVenv env, ZLVnetcbfunc *callback_p, void **cbhandle_p);
/* The control callbacks of the search (types above).  A search reads the
   functions once, when it starts, and the handles at every call.  Setters:
   NULL removes the callback; 0, or ZLV_ERR_NO_ENVIRONMENT for an invalid environment.  Getters
   write the function and handle (NULL for both when the environment is not
   valid); either out pointer may be NULL.  The callbacks hold no lock: in a
   threaded search every one but the node callback may run on several threads
   at once, so a callback that shares data between calls guards it itself. */
ZLV_EXPORT int ZLVsetbranchcallbackfunc(ZLVenv env, ZLVbranchcbfunc callback, void *cbhandle);
ZLV_EXPORT void ZLVgetbranchcallbackfunc(ZLVenv env, ZLVbranchcbfunc *callback_p,
                                         void **cbhandle_p);
ZLV_EXPORT int ZLVsetcutcallbackfunc(ZLVenv env, ZLVcutcbfunc callback, void *cbhandle);
ZLV_EXPORT void ZLVgetcutcallbackfunc(ZLVenv env, ZLVcutcbfunc *callback_p, void **cbhandle_p);
ZLV_EXPORT int ZLVsetnodecallbackfunc(ZLVenv env, ZLVnodecbfunc callback, void *cbhandle);
ZLV_EXPORT void ZLVgetnodecallbackfunc(ZLVenv env, ZLVnodecbfunc *callback_p,
                                       void **cbhandle_p);
ZLV_EXPORT int ZLVsetheuristiccallbackfunc(ZLVenv env, ZLVheuristiccbfunc callback,
                                           void *cbhandle);
ZLV_EXPORT void ZLVgetheuristiccallbackfunc(ZLVenv env, ZLVheuristiccbfunc *callback_p,
                                            void **cbhandle_p);
ZLV_EXPORT int ZLVsetsolvecallbackfunc(ZLVenv env, ZLVsolvecbfunc callback, void *cbhandle);
ZLV_EXPORT void ZLVgetsolvecallbackfunc(ZLVenv env, ZLVsolvecbfunc *callback_p,
                                        void **cbhandle_p);
ZLV_EXPORT int ZLVsetincumbentcallbackfunc(ZLVenv env, ZLVincumbentcbfunc callback,
                                           void *cbhandle);
ZLV_EXPORT void ZLVgetincumbentcallbackfunc(ZLVenv env, ZLVincumbentcbfunc *callback_p,
                                            void **cbhandle_p);
/* Progress value whichinfo (ZLV_CB_INFO_...) of the algorithm wherefrom,
   asked from inside a callback with the callback data it received.  result
   points to an int or a double as the code's type says, and to a ZLVlp for
   ZLV_CB_INFO_USER_PROBLEM.  0; ZLV_ERR_BAD_ARGUMENT for a where-from outside 1-7 and
   101-111 or a code the algorithm does not answer (result untouched); ZLV_ERR_NULL_POINTER
   for a NULL result; ZLV_ERR_CALLBACK when the algorithm's records do not exist.
   Prints nothing. */
ZLV_EXPORT int ZLVgetcallbackinfo(ZLVenv env, void *cbdata, int wherefrom, int whichinfo,
                                  void *result);

/* Inside the search's callbacks: the search state read through the callback
   data, in the searched (presolved) problem's columns when
   ZLV_PARAM_MIP_CB_REDUCED_LP is 1.  Every query returns 0, ZLV_ERR_NO_ENVIRONMENT (invalid
   environment), ZLV_ERR_NOT_MIP (callback data without a search), ZLV_ERR_BAD_ARGUMENT (a
   where-from code the query does not accept), ZLV_ERR_NULL_POINTER (missing result),
   ZLV_ERR_INDEX_RANGE (index range), ZLV_ERR_CALLBACK (no original problem or no mapping onto it),
   ZLV_ERR_NO_SOLUTION (no node LP solution) or ZLV_ERR_NO_INT_SOLUTION (no incumbent).  Array
   results are written from their first element for the columns begin..end. */
ZLV_EXPORT int ZLVgetcallbacknodelp(ZLVenv env, void *cbdata, int wherefrom, ZLVlp *nodelp_p);
/* Node LP values (an unbounded node LP gives its direction scaled to a
   largest entry of 1e20). */
ZLV_EXPORT int ZLVgetcallbacknodex(ZLVenv env, void *cbdata, int wherefrom, double *x, int begin,
                                   int end);
ZLV_EXPORT int ZLVgetcallbacknodeobjval(ZLVenv env, void *cbdata, int wherefrom,
                                        double *objval_p);
/* Per column 1 when integer infeasible at the node LP solution, 0 when not;
   with the original problem's columns 2 for a column presolve removed. */
ZLV_EXPORT int ZLVgetcallbacknodeintfeas(ZLVenv env, void *cbdata, int wherefrom, int *feas,
                                         int begin, int end);
/* Bounds of the node LP and the search's global bounds; with the original
   problem's columns a removed column gives the value presolve fixed it at,
   else its own bound. */
ZLV_EXPORT int ZLVgetcallbacknodelb(ZLVenv env, void *cbdata, int wherefrom, double *lb, int begin,
                                    int end);
ZLV_EXPORT int ZLVgetcallbacknodeub(ZLVenv env, void *cbdata, int wherefrom, double *ub, int begin,
                                    int end);
ZLV_EXPORT int ZLVgetcallbackgloballb(ZLVenv env, void *cbdata, int wherefrom, double *lb,
                                      int begin, int end);
ZLV_EXPORT int ZLVgetcallbackglobalub(ZLVenv env, void *cbdata, int wherefrom, double *ub,
                                      int begin, int end);
/* Column types of the problem the callbacks see. */
ZLV_EXPORT int ZLVgetcallbackctype(ZLVenv env, void *cbdata, int wherefrom, char *xctype, int begin,
                                   int end);
/* Branching priorities and directions (1 up, -1 down, 0 none); either array
   may be NULL, not both. */
ZLV_EXPORT int ZLVgetcallbackorder(ZLVenv env, void *cbdata, int wherefrom, int *priority,
                                   int *direction, int begin, int end);
/* Up and down pseudo costs (0 while the search holds none); either array may
   be NULL, not both. */
ZLV_EXPORT int ZLVgetcallbackpseudocosts(ZLVenv env, void *cbdata, int wherefrom, double *uppc,
                                         double *downpc, int begin, int end);
/* The incumbent's values; ZLV_ERR_NO_INT_SOLUTION without an incumbent. */
ZLV_EXPORT int ZLVgetcallbackincumbent(ZLVenv env, void *cbdata, int wherefrom, double *x,
                                       int begin, int end);
/* The problem whose columns the callbacks see: the searched (presolved)
   problem, or the caller's problem when ZLV_PARAM_MIP_CB_REDUCED_LP is 0
   (ZLV_ERR_CALLBACK when it carries no presolve record).  From the solve callback NULL
   in the searched columns. */
ZLV_EXPORT int ZLVgetcallbacklp(ZLVenv env, void *cbdata, int wherefrom, ZLVlp *lp_p);
/* Information whichinfo (ZLV_CB_INFO_SOS_...) of SOS set `set` and its
   member `member`; ZLV_CB_INFO_SOS_NUM ignores both. */
ZLV_EXPORT int ZLVgetcallbacksosinfo(ZLVenv env, void *cbdata, int wherefrom, int set, int member,
                                     int whichinfo, void *result);
/* 3 when the node LP is unbounded, else 1 (cut callback only). */
ZLV_EXPORT int ZLVgetcallbacknodestat(ZLVenv env, void *cbdata, int wherefrom, int *nodestat_p);
/* Information whichinfo (ZLV_CB_INFO_NODE_...) of node nodeindex: 0 the
   node being branched (branch callback; another index ZLV_ERR_BAD_ARGUMENT), or the
   published and open nodes of the node callback (ZLV_ERR_NO_CALLBACK_INFO_DISK_COMPRESSED for a
   node held in a node file). */
ZLV_EXPORT int ZLVgetcallbacknodeinfo(ZLVenv env, void *cbdata, int wherefrom, int nodeindex,
                                      int whichinfo, void *result);
/* Information whichinfo (ZLV_CB_VAR_...) of column j of the searched
   problem; ZLV_ERR_CALLBACK unless ZLV_PARAM_MIP_CB_REDUCED_LP is 1. */
ZLV_EXPORT int ZLVgetvarcallbackinfo(ZLVenv env, void *cbdata, int wherefrom, int j,
                                     int whichinfo, void *result);
/* Adds the cut sum val[k] x[ind[k]] sense rhs from the cut callback; a 'G'
   cut is kept as the negated 'L' cut.  ZLV_ERR_BAD_ARGUMENT, ZLV_ERR_NULL_POINTER,
   ZLV_ERR_COL_INDEX_RANGE, ZLV_ERR_ILLEGAL_SENSE. */
ZLV_EXPORT int ZLVcutcallbackadd(ZLVenv env, void *cbdata, int wherefrom, int nzcnt, double rhs,
                                 int sense, const int *cutind, const double *cutval);
/* Records a branch of the branch callback (at most two): nzcnt bound
   changes (indices, kinds 'L'/'U'/'B', integral values) and the child's
   estimate; *seqnum_p the sequence number of its child.  0 (nzcnt 0
   records nothing), ZLV_ERR_BAD_ARGUMENT (negative count, or a bound the search cannot
   hold for the column), ZLV_ERR_CALLBACK (a third branch), ZLV_ERR_INDEX_RANGE,
   ZLV_ERR_INVALID_BOUND_SENSE. */
ZLV_EXPORT int ZLVbranchcallbackbranch(ZLVenv env, void *cbdata, int wherefrom, double nodeest,
                                       int nzcnt, const int *indices, const char *lu,
                                       const int *bd, int *seqnum_p);

/* ===================================================================== */
/* Problem object                                                         */
/* ===================================================================== */
/* ---- Problem queries.  Counts return 0 after a reported failure; range
   getters fill out[k - begin] for begin..end (begin > end returns nothing);
   getters into caller space set *surplus to space minus the size of the whole
   answer and return ZLV_ERR_ARRAY_TOO_SHORT when it is negative (space 0 with a surplus pointer
   is a silent size query).  Values come back unscaled. */
/* Columns, including pending ones. */
ZLV_EXPORT int ZLVgetnumcols(ZLVenv env, ZLVlp lp);
/* Rows, including pending ones. */
ZLV_EXPORT int ZLVgetnumrows(ZLVenv env, ZLVlp lp);
/* Matrix nonzeros of the structural columns; pending additions are merged
   first (0 after a reported failure of the merge). */
ZLV_EXPORT int ZLVgetnumnz(ZLVenv env, ZLVlp lp);
/* Rim vectors, free rows included. */
ZLV_EXPORT int ZLVgetnumrims(ZLVenv env, ZLVlp lp);
/* Free rows. */
ZLV_EXPORT int ZLVgetnumfreerows(ZLVenv env, ZLVlp lp);
/* Entries of the free rows. */
ZLV_EXPORT int ZLVgetnumfreerownz(ZLVenv env, ZLVlp lp);
/* Entries of the rim vectors after the free rows. */
ZLV_EXPORT int ZLVgetnumrimnz(ZLVenv env, ZLVlp lp);
/* Objective sense: 1 minimize, -1 maximize. */
ZLV_EXPORT int ZLVgetobjsen(ZLVenv env, ZLVlp lp);
/* Allocated rows, columns, nonzeros, rims, rim nonzeros and name-store characters. */
ZLV_EXPORT int ZLVgetrowspace(ZLVenv env, ZLVlp lp);
ZLV_EXPORT int ZLVgetcolspace(ZLVenv env, ZLVlp lp);
ZLV_EXPORT int ZLVgetnzspace(ZLVenv env, ZLVlp lp);
ZLV_EXPORT int ZLVgetrimspace(ZLVenv env, ZLVlp lp);
ZLV_EXPORT int ZLVgetrimnzspace(ZLVenv env, ZLVlp lp);
ZLV_EXPORT int ZLVgetrownamespace(ZLVenv env, ZLVlp lp);
ZLV_EXPORT int ZLVgetcolnamespace(ZLVenv env, ZLVlp lp);
ZLV_EXPORT int ZLVgetrimnamespace(ZLVenv env, ZLVlp lp);
/* Problem type ZLV_PROB_...; -1 after a reported failure. */
ZLV_EXPORT int ZLVgetprobtype(ZLVenv env, ZLVlp lp);
/* Objective coefficients of columns begin..end. */
ZLV_EXPORT int ZLVgetobj(ZLVenv env, ZLVlp lp, double *obj, int begin, int end);
/* Right-hand sides of rows begin..end. */
ZLV_EXPORT int ZLVgetrhs(ZLVenv env, ZLVlp lp, double *rhs, int begin, int end);
/* Senses of rows begin..end (no terminating zero). */
ZLV_EXPORT int ZLVgetsense(ZLVenv env, ZLVlp lp, char *sense, int begin, int end);
/* Lower and upper bounds of columns begin..end. */
ZLV_EXPORT int ZLVgetlb(ZLVenv env, ZLVlp lp, double *lb, int begin, int end);
ZLV_EXPORT int ZLVgetub(ZLVenv env, ZLVlp lp, double *ub, int begin, int end);
/* Range values of rows begin..end; ZLV_ERR_NO_RANGE_VALUES without range values. */
ZLV_EXPORT int ZLVgetrngval(ZLVenv env, ZLVlp lp, double *rngval, int begin, int end);
/* Positions among all rows of free rows begin..end; ZLV_ERR_NO_RIM_VECTORS without free rows. */
ZLV_EXPORT int ZLVgetfreerowind(ZLVenv env, ZLVlp lp, int *ind, int begin, int end);
/* Types of rim vectors begin..end; ZLV_ERR_NO_RIM_VECTORS without rims. */
ZLV_EXPORT int ZLVgetrimtype(ZLVenv env, ZLVlp lp, int *type, int begin, int end);
/* Columns begin..end: beg per column, row indices and values into space entries. */
ZLV_EXPORT int ZLVgetcols(ZLVenv env, ZLVlp lp, int *nzcnt, int *cmatbeg, int *cmatind,
                          double *cmatval, int cmatspace, int *surplus, int begin, int end);
/* Rows begin..end gathered from the columns: column indices and values. */
ZLV_EXPORT int ZLVgetrows(ZLVenv env, ZLVlp lp, int *nzcnt, int *rmatbeg, int *rmatind,
                          double *rmatval, int rmatspace, int *surplus, int begin, int end);
/* Free rows begin..end: column indices and values; ZLV_ERR_NO_RIM_VECTORS without free rows. */
ZLV_EXPORT int ZLVgetfreerows(ZLVenv env, ZLVlp lp, int *nzcnt, int *fmatbeg, int *fmatind,
                              double *fmatval, int fmatspace, int *surplus, int begin, int end);
/* Rim vectors begin..end (numbered after the free rows); ZLV_ERR_NO_RIM_VECTORS without such
   rims. */
ZLV_EXPORT int ZLVgetrims(ZLVenv env, ZLVlp lp, int *nzcnt, int *rimbeg, int *rimind,
                          double *rimval, int rimspace, int *surplus, int begin, int end);
/* Problem name and objective name into buf of bufspace characters (a cut name
   has no terminating zero). */
ZLV_EXPORT int ZLVgetprobname(ZLVenv env, ZLVlp lp, char *buf, int bufspace, int *surplus);
ZLV_EXPORT int ZLVgetobjname(ZLVenv env, ZLVlp lp, char *buf, int bufspace, int *surplus);
/* Data, right-hand-side, range and bound names: the whole name with its zero is
   copied into buf, which has no space argument (fixed by the API): the caller's
   buffer must hold the name; ZLV_ERR_NO_NAMES_EXIST when the name is absent. */
ZLV_EXPORT int ZLVgetdataname(ZLVenv env, ZLVlp lp, char *buf);
ZLV_EXPORT int ZLVgetrhsname(ZLVenv env, ZLVlp lp, char *buf);
ZLV_EXPORT int ZLVgetrngname(ZLVenv env, ZLVlp lp, char *buf);
ZLV_EXPORT int ZLVgetbndname(ZLVenv env, ZLVlp lp, char *buf);
/* Names of columns, rows or rims begin..end into store (storespace characters),
   name[k - begin] pointing at each; the name crossing the end is cut. */
ZLV_EXPORT int ZLVgetcolname(ZLVenv env, ZLVlp lp, char **name, char *store, int storespace,
                             int *surplus, int begin, int end);
ZLV_EXPORT int ZLVgetrowname(ZLVenv env, ZLVlp lp, char **name, char *store, int storespace,
                             int *surplus, int begin, int end);
ZLV_EXPORT int ZLVgetrimname(ZLVenv env, ZLVlp lp, char **name, char *store, int storespace,
                             int *surplus, int begin, int end);
/* Index of the column named lname; ZLV_ERR_NAME_NOT_FOUND (not reported) when no column has it. */
ZLV_EXPORT int ZLVgetcolindex(ZLVenv env, ZLVlp lp, const char *lname, int *index);
/* Index of the row named lname, or -k-1 for free row k; ZLV_ERR_NAME_NOT_FOUND (not reported). */
ZLV_EXPORT int ZLVgetrowindex(ZLVenv env, ZLVlp lp, const char *lname, int *index);
/* Coefficient of row i, column j; i = -1 objective, j = -1 rhs, j = -2 range value. */
ZLV_EXPORT int ZLVgetcoef(ZLVenv env, ZLVlp lp, int i, int j, double *coef);
/* ---- Names of rows and columns. */
/* Renames cnt rows (indices, new names); unnamed rows get default names first. */
ZLV_EXPORT int ZLVchgrowname(ZLVenv env, ZLVlp lp, int cnt, const int *indices, char **newname);
/* Renames cnt columns (indices, new names); unnamed columns get default names first. */
ZLV_EXPORT int ZLVchgcolname(ZLVenv env, ZLVlp lp, int cnt, const int *indices, char **newname);
/* Renames one row (key 'r') or column (key 'c'); ZLV_ERR_BAD_ARGUMENT for any other key. */
ZLV_EXPORT int ZLVchgname(ZLVenv env, ZLVlp lp, char key, int ij, const char *newname);
/* Removes all row and column names. */
ZLV_EXPORT int ZLVdelnames(ZLVenv env, ZLVlp lp);
/* Solution queries.  Values come unscaled, in the caller's objective sense;
   ranges are inclusive, element k of an array holds index begin + k; ZLV_ERR_NO_SOLUTION
   when the problem has no solution. */
/* Status, objective value, column values, duals, slacks and reduced costs of the
   whole model; every output may be NULL. */
ZLV_EXPORT int ZLVsolution(ZLVenv env, ZLVlp lp, int *lpstat, double *objval, double *x,
                           double *pi, double *slack, double *dj);
/* The objective value as stored (objval may be NULL). */
ZLV_EXPORT int ZLVgetobjval(ZLVenv env, ZLVlp lp, double *objval);
/* Column values of columns begin..end; ZLV_ERR_NULL_POINTER for a NULL array,
   ZLV_ERR_INDEX_RANGE for a bad range. */
ZLV_EXPORT int ZLVgetx(ZLVenv env, ZLVlp lp, double *x, int begin, int end);
/* Dual values of rows begin..end. */
ZLV_EXPORT int ZLVgetpi(ZLVenv env, ZLVlp lp, double *pi, int begin, int end);
/* Slacks (right-hand side minus activity; the range value for 'R' rows) of rows begin..end. */
ZLV_EXPORT int ZLVgetslack(ZLVenv env, ZLVlp lp, double *slack, int begin, int end);
/* Row activities of rows begin..end (the integer solution's for a MIP). */
ZLV_EXPORT int ZLVgetax(ZLVenv env, ZLVlp lp, double *x, int begin, int end);
/* Reduced costs of columns begin..end. */
ZLV_EXPORT int ZLVgetdj(ZLVenv env, ZLVlp lp, double *dj, int begin, int end);
/* The solution status (ZLV_STAT_...), 0 when there is none. */
ZLV_EXPORT int ZLVgetstat(ZLVenv env, ZLVlp lp);
/* The method that produced the solution; 0 after reporting a failure. */
ZLV_EXPORT int ZLVgetmethod(ZLVenv env, ZLVlp lp);
/* Counters of the solution; each returns 0 after reporting a failure. */
ZLV_EXPORT int ZLVgetitcnt(ZLVenv env, ZLVlp lp);
ZLV_EXPORT int ZLVgetphase1cnt(ZLVenv env, ZLVlp lp);
ZLV_EXPORT int ZLVgetbaritcnt(ZLVenv env, ZLVlp lp);
ZLV_EXPORT int ZLVgetcrossppushcnt(ZLVenv env, ZLVlp lp);
ZLV_EXPORT int ZLVgetcrosspexchcnt(ZLVenv env, ZLVlp lp);
ZLV_EXPORT int ZLVgetcrossdpushcnt(ZLVenv env, ZLVlp lp);
ZLV_EXPORT int ZLVgetcrossdexchcnt(ZLVenv env, ZLVlp lp);
/* Primal and dual superbasic counts; 0 after reporting ZLV_ERR_INCOMPATIBLE_SUPERBASIS when
   there are none. */
ZLV_EXPORT int ZLVgetpsbcnt(ZLVenv env, ZLVlp lp);
ZLV_EXPORT int ZLVgetdsbcnt(ZLVenv env, ZLVlp lp);
/* The row (*iindex) or column (*jindex) on which an unbounded simplex run diverged;
   the other is -1 (both -1 on failure; ZLV_ERR_UNBOUNDED_SOLUTION_REQUIRED unless the status is
   unbounded). */
ZLV_EXPORT int ZLVgetijdiv(ZLVenv env, ZLVlp lp, int *iindex, int *jindex);
/* Column j of the basis inverse times the matrix (y, m values; j = -1 - i gives
   the column of row i's logical variable, as ZLVbinvacol) and the basis head
   (head, m ints, as ZLVgetbhead); either may be NULL.  ZLV_ERR_NO_LU_FACTORIZATION_EXISTS without a
   factorization, ZLV_ERR_INDEX_RANGE for j outside -m..n-1, ZLV_ERR_NO_SOLUTION for head without
   a basis. */
ZLV_EXPORT int ZLVgetgrad(ZLVenv env, ZLVlp lp, int j, int *head, double *y);
/* Copies the text of status code into buffer (48 bytes suffice) and returns buffer;
   for an unknown code copies "Unknown status value" and returns NULL. */
ZLV_EXPORT char *ZLVgetstatstring(ZLVenv env, int code, char *buffer);
/* Pending additions.  The cache record of lp (no test of lp; NULL for NULL). */
ZLV_EXPORT struct PendingCache *ZLVEgetCache(ZLVlp lp);
/* Caches count new columns (every array may be NULL: defaults 0, 0, +inf, 'C',
   default names); returns the status without reporting it. */
ZLV_EXPORT int ZLVEcacheNewCols(ZLVenv env, ZLVlp lp, int count, const double *obj,
                                const double *lb, const double *ub, const char *ctype,
                                char **colname);
/* Caches count new rows (defaults: rhs 0, sense 'E', range 0, default names);
   returns the status without reporting it. */
ZLV_EXPORT int ZLVEcacheNewRows(ZLVenv env, ZLVlp lp, int count, const double *rhs,
                                const char *sense, const double *rngval, char **rowname);
/* Caches count (row, column, value) nonzeros; indices may name pending rows and
   columns (ZLV_ERR_ROW_INDEX_RANGE for a row, ZLV_ERR_COL_INDEX_RANGE for a column outside them,
   nothing cached); returns the status without reporting it. */
ZLV_EXPORT int ZLVEcacheNewNZsByNZ(ZLVenv env, ZLVlp lp, int count, const int *rowind,
                                   const int *colind, const double *val);
/* Merges all pending additions into the problem; 0 or an error status. */
ZLV_EXPORT int ZLVcompletelp(ZLVenv env, ZLVlp lp);
/* Installs a start (statuses, column values, slacks, reduced costs, duals; any may be NULL,
   but both statuses, the column values or the duals are needed). */
ZLV_EXPORT int ZLVcopystart(ZLVenv env, ZLVlp lp, const int *cstat, const int *rstat,
                            const double *cprim, const double *rprim, const double *cdual,
                            const double *rdual);
/* Installs a basis: column statuses (n) and row statuses (m), both required. */
ZLV_EXPORT int ZLVcopybase(ZLVenv env, ZLVlp lp, const int *cstat, const int *rstat);
/* Installs a basis and the dual norms of its m basic variables (columns first, then rows). */
ZLV_EXPORT int ZLVcopybasednorms(ZLVenv env, ZLVlp lp, const int *cstat, const int *rstat,
                                 const double *dnorm);
/* Replaces the dual norms: len norms with their basic variables (j, or -1-i for row i). */
ZLV_EXPORT int ZLVcopydnorms(ZLVenv env, ZLVlp lp, const double *norm, const int *head, int len);
/* Replaces the primal norms: len column norms and m row norms. */
ZLV_EXPORT int ZLVcopypnorms(ZLVenv env, ZLVlp lp, const double *cnorm, const double *rnorm,
                             int len);
/* Copies the start's column and row statuses into the arrays given (either may be NULL). */
ZLV_EXPORT int ZLVgetbase(ZLVenv env, ZLVlp lp, int *cstat, int *rstat);
/* ZLVgetbase plus the dual norms of the basic variables in ZLVcopybasednorms order. */
ZLV_EXPORT int ZLVgetbasednorms(ZLVenv env, ZLVlp lp, int *cstat, int *rstat, double *dnorm);
/* The dual norms, their basic variables and their count (*len, 0 on failure). */
ZLV_EXPORT int ZLVgetdnorms(ZLVenv env, ZLVlp lp, double *norm, int *head, int *len);
/* The primal norms: *len column norms and m row norms (*len 0 on failure). */
ZLV_EXPORT int ZLVgetpnorms(ZLVenv env, ZLVlp lp, double *cnorm, double *rnorm, int *len);
/* Returns 1 when lp has a start basis, else 0. */
ZLV_EXPORT int ZLVcangetbase(ZLVenv env, ZLVlp lp);
/* Replaces the whole model of a library-owned problem by copies of the arrays
   (n columns, m rows; rngval, colname and rowname may be NULL: without
   rngval a row of sense 'R' gets the range value 0); MIP and QP data are
   dropped; the problem name and objective name stay. */
ZLV_EXPORT int ZLVcopylpwnames(ZLVenv env, ZLVlp lp, int ncols, int nrows, int objsen,
                               const double *obj, const double *rhs, const char *sense,
                               const int *matbeg, const int *matcnt, const int *matind,
                               const double *matval, const double *lb, const double *ub,
                               const double *rngval, char **colname, char **rowname);
/* ZLVcopylpwnames without names: the copied problem has no row or column names. */
ZLV_EXPORT int ZLVcopylp(ZLVenv env, ZLVlp lp, int ncols, int nrows, int objsen,
                         const double *obj, const double *rhs, const char *sense,
                         const int *matbeg, const int *matcnt, const int *matind,
                         const double *matval, const double *lb, const double *ub,
                         const double *rngval);
/* Installs a copy of name as the objective name of a library-owned problem; NULL removes it. */
ZLV_EXPORT int ZLVcopyobjname(ZLVenv env, ZLVlp lp, const char *name);
/* Replaces the name of a library-owned problem by a copy of name. */
ZLV_EXPORT int ZLVchgprobname(ZLVenv env, ZLVlp lp, const char *name);
/* Adds rcnt rows (rhs 0, sense 'E' when NULL) with nzcnt nonzeros given row-wise
   (row i from rmatbeg[i]; column indices may name ccnt new empty columns after
   the existing ones); the names may be NULL. */
ZLV_EXPORT int ZLVaddrows(ZLVenv env, ZLVlp lp, int ccnt, int rcnt, int nzcnt, const double *rhs,
                          const char *sense, const int *rmatbeg, const int *rmatind,
                          const double *rmatval, char **colname, char **rowname);
/* Adds ccnt columns with nzcnt nonzeros given column-wise (defaults: obj 0,
   bounds 0 and +inf, default names when the problem has names). */
ZLV_EXPORT int ZLVaddcols(ZLVenv env, ZLVlp lp, int ccnt, int nzcnt, const double *obj,
                          const int *cmatbeg, const int *cmatind, const double *cmatval,
                          const double *lb, const double *ub, char **colname);
/* Adds rcnt empty rows (every array may be NULL: rhs 0, sense 'E', range 0). */
ZLV_EXPORT int ZLVnewrows(ZLVenv env, ZLVlp lp, int rcnt, const double *rhs, const char *sense,
                          const double *rngval, char **rowname);
/* Adds ccnt empty columns (every array may be NULL); column types make the problem a MIP. */
ZLV_EXPORT int ZLVnewcols(ZLVenv env, ZLVlp lp, int ccnt, const double *obj, const double *lb,
                          const double *ub, const char *ctype, char **colname);
/* Deletes rows first..last (both included); later rows move down. */
ZLV_EXPORT int ZLVdelrows(ZLVenv env, ZLVlp lp, int first, int last);
/* Deletes columns first..last (both included); later columns move down; frees
   user cuts and lazy constraints with a warning. */
ZLV_EXPORT int ZLVdelcols(ZLVenv env, ZLVlp lp, int first, int last);
/* Deletes the rows whose delstat entry is 1; on return delstat holds each
   row's new index, -1 for a deleted row. */
ZLV_EXPORT int ZLVdelsetrows(ZLVenv env, ZLVlp lp, int *delstat);
/* Deletes the columns whose delstat entry is 1 (new index or -1 on return);
   frees user cuts and lazy constraints with a warning. */
ZLV_EXPORT int ZLVdelsetcols(ZLVenv env, ZLVlp lp, int *delstat);
/* Changes one value: matrix entry (i, j); i = -1 the objective of column j,
   j = -1 the rhs and j = -2 the range value of row i. */
ZLV_EXPORT int ZLVchgcoef(ZLVenv env, ZLVlp lp, int i, int j, double newvalue);
/* Changes numcoefs matrix entries given as (row, column, value) triplets; 0.0 removes an entry. */
ZLV_EXPORT int ZLVchgcoeflist(ZLVenv env, ZLVlp lp, int numcoefs, const int *rowlist,
                              const int *collist, const double *vallist);
/* Sets the objective coefficients of the cnt listed columns. */
ZLV_EXPORT int ZLVchgobj(ZLVenv env, ZLVlp lp, int cnt, const int *indices, const double *values);
/* Sets the right-hand sides of the cnt listed rows. */
ZLV_EXPORT int ZLVchgrhs(ZLVenv env, ZLVlp lp, int cnt, const int *indices, const double *values);
/* Sets the range values of the cnt listed rows (used by their 'R' senses). */
ZLV_EXPORT int ZLVchgrngval(ZLVenv env, ZLVlp lp, int cnt, const int *indices,
                            const double *values);
/* Sets the senses ('L', 'G', 'E', 'R') of the cnt listed rows. */
ZLV_EXPORT int ZLVchgsense(ZLVenv env, ZLVlp lp, int cnt, const int *indices, const char *sense);
/* Sets the objective sense: 1 minimize, -1 maximize. */
ZLV_EXPORT int ZLVchgobjsen(ZLVenv env, ZLVlp lp, int maxormin);
/* Free rows: rows without sense and right-hand side that the optimizers never
   see, each remembered at its place among all rows.  The row map (rowmap,
   m + f ints for m rows and f free rows before the call; must be given)
   receives for entry i < m (row i) and entry m + k (free row k) the index the
   row has within its kind after the call.
   ZLVchgtofreerow turns the cnt rows rowind[] into free rows (their entries of
   the structural columns, and their names cut to 255 characters when the
   problem keeps rim names); only for problems over the caller's arrays.
   cnt 0 prints a warning and changes nothing.  Returns ZLV_ERR_NOT_FOR_MEMORY_MODEL (library-owned
   arrays), ZLV_ERR_BAD_ARGUMENT (negative cnt, a row listed twice), ZLV_ERR_NULL_POINTER,
   ZLV_ERR_INDEX_RANGE, ZLV_ERR_NO_SPACE_FREE_ROWS (rim space), ZLV_ERR_NO_SPACE_FREE_ROW_NZ
   (nonzero space), ZLV_ERR_NO_SPACE_FREE_ROW_NAMES (rim-name space), or the status of the row
   deletion.  A failure after the first row leaves the rows handled so far free and rowmap
   undefined. */
ZLV_EXPORT int ZLVchgtofreerow(ZLVenv env, ZLVlp lp, int cnt, const int *rowind, int *rowmap);
/* Turns the cnt free rows freerowind[] back into constraint rows with the
   senses sense[] ('L', 'G', 'E', 'R') and right-hand sides rhs[] (NULL: 0.0),
   each at the place it held among the rows; cnt 0 writes the identity map.
   Returns ZLV_ERR_BAD_ARGUMENT (negative cnt, a free row listed twice), ZLV_ERR_NULL_POINTER,
   ZLV_ERR_INDEX_RANGE, ZLV_ERR_ILLEGAL_SENSE (bad sense, printed with its position),
   ZLV_ERR_NO_RANGE_VALUES ('R' without range values), or the status of the row addition (the
   free rows then stay as they were). */
ZLV_EXPORT int ZLVchgfromfreerow(ZLVenv env, ZLVlp lp, int cnt, const int *freerowind,
                                 const char *sense, const double *rhs, int *rowmap);
/* Sets the coefficient of column j in free row k; 0.0 removes the entry.
   Returns ZLV_ERR_INDEX_RANGE (k or j out of range) or ZLV_ERR_NO_SPACE when a new entry finds
   no room. */
ZLV_EXPORT int ZLVchgfreecoef(ZLVenv env, ZLVlp lp, int k, int j, double newvalue);
/* Drops the primal pricing norms kept with the start. */
ZLV_EXPORT void ZLVkillpnorms(ZLVlp lp);
/* Changes bounds of the cnt listed columns: lu 'L' lower, 'U' upper, 'B' both to bd. */
ZLV_EXPORT int ZLVchgbds(ZLVenv env, ZLVlp lp, int cnt, const int *indices, const char *lu,
                         const double *bd);
/* ZLVchgbds that keeps the simplex's row-wise copy when only basic, unfixed columns change. */
ZLV_EXPORT int ZLVtightenbds(ZLVenv env, ZLVlp lp, int cnt, const int *indices, const char *lu,
                             const double *bd);
/* Room left: free columns, rows, nonzeros and column- and row-name characters
   (each output may be NULL; name outputs are 0 without names). */
ZLV_EXPORT int ZLVgetspace(ZLVenv env, ZLVlp lp, int *colfree, int *rowfree, int *nzfree,
                           int *colnamefree, int *rownamefree);
/* Creates an empty problem (0 rows, 0 columns) in library-owned storage; the
   name is copied; the status goes through status_p when non-NULL; NULL on failure. */
ZLV_EXPORT ZLVlp ZLVcreateprob(ZLVenv env, int *status_p, const char *name);
/* Builds a problem over the caller's arrays, which the caller keeps (memory
   model 1); the internal range columns need room in colspace and nzspace,
   and a row of sense 'R' needs rngval (ZLV_ERR_NO_RANGE_VALUES without it).
   Returns NULL on failure (the status goes to the error channel only).
   The problem is the arrays as they stand, which the caller may change
   after the load.  The calls that work from its whole model (the
   optimizers, presolve, ZLVbasicpresolve, ZLVstrongbranch, ZLVfindiis, the
   writers, ZLVcloneprob, ZLVdelrows) refuse what the load refuses there
   (ZLV_ERR_ILLEGAL_SENSE, ZLV_ERR_NO_RANGE_VALUES, ZLV_ERR_BAD_ARGUMENT for a column
   outside the nonzero space or sharing positions with another,
   ZLV_ERR_INDEX_RANGE, ZLV_ERR_DUPLICATE_ENTRY), and the
   calls that read single columns (ZLVgetcols, ZLVgetrows, ZLVgetcoef, ZLVchgcoef,
   ZLVchgcoeflist) a column outside the nonzero space or with a row index out of
   range; they take each row's sense and range value as the arrays hold them,
   rebuilding the internal range columns where those changed (the solution
   is then dropped, as by ZLVchgsense), or fail with ZLV_ERR_NO_SPACE when the
   range columns do not fit colspace and nzspace.  No optimizer changes the
   arrays (the simplex runs on such a problem unscaled), and the calls
   that add or move entries refuse columns that share positions with each
   other (ZLV_ERR_BAD_ARGUMENT), as the calls that work from the whole model do. */
ZLV_EXPORT ZLVlp ZLVloadprob(ZLVenv env, const char *probname, int numcols, int numrows,
                             int numrims, int objsen, double *obj, double *rhs, char *sense,
                             int *matbeg, int *matcnt, int *matind, double *matval, double *lb,
                             double *ub, double *rngval, int *rimind, int *rimtype, int *rimbeg,
                             int *rimcnt, int *rimmatind, double *rimmatval,
                             const char *dataname, const char *objname, const char *rhsname,
                             const char *rngname, const char *bndname, char **colname,
                             char *colnamestore, char **rowname, char *rownamestore,
                             char **rimname, char *rimnamestore, int colspace, int rowspace,
                             int nzspace, int rimspace, int rimnzspace, int colnamespace,
                             int rownamespace, int rimnamespace);
/* ZLVloadprob without rims and names. */
ZLV_EXPORT ZLVlp ZLVloadlp(ZLVenv env, const char *probname, int numcols, int numrows,
                           int objsen, double *obj, double *rhs, char *sense, int *matbeg,
                           int *matcnt, int *matind, double *matval, double *lb, double *ub,
                           double *rngval, int colspace, int rowspace, int nzspace);
/* ZLVloadprob with row and column names, without rims. */
ZLV_EXPORT ZLVlp ZLVloadlpwnames(ZLVenv env, const char *probname, int numcols, int numrows,
                                 int objsen, double *obj, double *rhs, char *sense, int *matbeg,
                                 int *matcnt, int *matind, double *matval, double *lb,
                                 double *ub, double *rngval, char **colname, char *colnamestore,
                                 char **rowname, char *rownamestore, int colspace, int rowspace,
                                 int nzspace, int colnamespace, int rownamespace);
/* Returns a new library-owned, unscaled copy of lp, or NULL (status through status_p). */
ZLV_EXPORT ZLVlp ZLVcloneprob(ZLVenv env, ZLVlp lp, int *status_p);
/* Grows the caller's arrays of a memory-model-1 problem to the given spaces;
   each *_p is the address of the caller's pointer, updated when the array moves. */
ZLV_EXPORT int ZLVreallocprob(ZLVenv env, ZLVlp lp, double **obj_p, double **rhs_p,
                              char **sense_p, int **matbeg_p, int **matcnt_p, int **matind_p,
                              double **matval_p, double **lb_p, double **ub_p, double **rngval_p,
                              char ***colname_p, char **colnamestore_p, char ***rowname_p,
                              char **rownamestore_p, char **ctype_p, int colspace, int rowspace,
                              int nzspace, int colnamespace, int rownamespace);
/* Removes a memory-model-1 problem, leaving the caller's arrays unscaled; *lp := NULL. */
ZLV_EXPORT int ZLVunloadprob(ZLVenv env, ZLVlp *lp);
/* Frees *lp with everything it holds; *lp := NULL. */
ZLV_EXPORT int ZLVfreeprob(ZLVenv env, ZLVlp *lp);

/* ===================================================================== */
/* Optimizers                                                             */
/* ===================================================================== */
/* Solves lp by the algorithm of ZLV_PARAM_LP_METHOD (0, 2 dual, 1 primal, 3 network
   hybrid with 'd', 4 barrier with crossover 0); the chosen optimizer's status. */
ZLV_EXPORT int ZLVlpopt(ZLVenv env, ZLVlp lp);
/* Solves lp by the dual simplex; its status (ZLV_ERR_NO_ENVIRONMENT, ZLV_ERR_NO_PROBLEM, ... as
   reported). */
ZLV_EXPORT int ZLVdualopt(ZLVenv env, ZLVlp lp);
/* Solves lp by the primal simplex; its status (ZLV_ERR_NO_ENVIRONMENT no environment,
   ZLV_ERR_NO_PROBLEM no problem, ZLV_ERR_NOT_FOR_MIP a MIP, ZLV_ERR_NOT_FOR_QP a QP,
   ZLV_ERR_NO_MEMORY out of memory, ZLV_ERR_BOUNDS_CONTRADICTORY contradictory bounds, ... as
   reported).  The solution status tells what the run found: 1 optimal, 2 infeasible, 3 unbounded, 4
   objective limit, 5-8 iteration or time limit (feasible, infeasible), 9 and 10 not optimal after
   columns dropped by a singular basis, 11 optimal with unscaled infeasibilities, 12 and 13
   aborted by the callback. */
ZLV_EXPORT int ZLVprimopt(ZLVenv env, ZLVlp lp);
/* Pivots the logical variables (slacks, range columns; an 'E' row gets a slack) of
   the rlen rows in rlist into lp's start basis and keeps them basic; the new
   basis becomes the start, with solution status 9 (feasible) or 10.  ZLV_ERR_NO_BASIS
   without a start basis, ZLV_ERR_BAD_ARGUMENT for rlen outside 0..m, ZLV_ERR_NULL_POINTER for a
   NULL list, ZLV_ERR_ROW_INDEX_RANGE naming a row outside 0..m-1,
   ZLV_ERR_NOT_FOR_MIP/ZLV_ERR_NOT_FOR_QP for MIP/QP, ZLV_ERR_BASIS_SINGULAR when the basis turned
   singular.  With ZLV_PARAM_LP_DISPLAY on, an empty list or rows all basic in the start only
   warn. */
ZLV_EXPORT int ZLVpivotin(ZLVenv env, ZLVlp lp, const int *rlist, int rlen);
/* Pivots the clen fixed structural columns in clist out of lp's start basis; the
   new basis becomes the start, with status 9 (dual feasible) or 10.  ZLV_ERR_NO_BASIS
   without a start basis, ZLV_ERR_BAD_ARGUMENT for clen outside 0..n, ZLV_ERR_COL_INDEX_RANGE naming
   a column outside 0..n-1, ZLV_ERR_ONLY_FIXED_PIVOTED_OUT for a column that is not fixed,
   ZLV_ERR_INCOMPATIBLE_SUPERBASIS when the solution holds superbasics or the start holds values. */
ZLV_EXPORT int ZLVpivotout(ZLVenv env, ZLVlp lp, const int *clist, int clen);
/* Strong branching on the goodlen columns of goodlist (lp is solved first): for
   each, the objective after at most itlim dual simplex iterations with the
   column's upper bound at the floor of its value (downpen) and its lower bound
   at the floor plus one (uppen); goodlen doubles each.  A nonbasic column gets
   -sense x 1e20 in both, an infeasible branch sense x 1e75; once both branches
   of a column reach the cutoff the rest keep the optimal objective.  lp is left
   as found.  ZLV_ERR_OPTIMAL_SOLUTION_REQUIRED unless lp solves to optimality,
   ZLV_ERR_COL_INDEX_RANGE for a column out of range, ZLV_ERR_STRONG_BRANCHING_ABORTED when a solve
   was aborted, ZLV_ERR_TIME_LIMIT_REACHED_STRONG_BRANCHING at the time limit,
   ZLV_ERR_NOT_FOR_MIP/ZLV_ERR_NOT_FOR_QP for MIP/QP; an empty list warns and returns 0. */
ZLV_EXPORT int ZLVstrongbranch(ZLVenv env, ZLVlp lp, const int *goodlist, int goodlen,
                               double *downpen, double *uppen, int itlim);

/* ---- Basis inverse.  After a simplex run the factored basis B of lp can be used.
   Basic variables in API form: j for structural column j, -1 - i for the
   logical variable of row i (its slack, or the range column of an 'R' row).
   B's column of row i's logical variable is +1 in row i for 'L' and 'E' rows,
   -1 for 'G' and 'R' rows.  Values come unscaled.  Functions that need the
   factorization answer ZLV_ERR_NO_LU_FACTORIZATION_EXISTS without one. */
/* The basic variable of each of the m basis positions (head, API form) and its
   value (x); either may be NULL.  ZLV_ERR_NO_SOLUTION without a simplex basis. */
ZLV_EXPORT int ZLVgetbhead(ZLVenv env, ZLVlp lp, int *head, double *x);
/* Column i of B^-1 into x (m values); ZLV_ERR_INDEX_RANGE (after
   ZLV_ERR_INDEX_RANGE_LOW/ZLV_ERR_INDEX_RANGE_HIGH) for i outside 0..m-1. */
ZLV_EXPORT int ZLVbinvcol(ZLVenv env, ZLVlp lp, int i, double *x);
/* Row i of B^-1 into y (m values); ZLV_ERR_INDEX_RANGE (after
   ZLV_ERR_INDEX_RANGE_LOW/ZLV_ERR_INDEX_RANGE_HIGH) for i outside 0..m-1. */
ZLV_EXPORT int ZLVbinvrow(ZLVenv env, ZLVlp lp, int i, double *y);
/* B^-1 a_j into x (m values) for structural column j, or B^-1 e_i for j = -1 - i;
   ZLV_ERR_INDEX_RANGE for j outside -m..n-1. */
ZLV_EXPORT int ZLVbinvacol(ZLVenv env, ZLVlp lp, int j, double *x);
/* Row i of B^-1 A over the n structural columns into z (1.0 at the column basic at
   position i, 0.0 at every other basic column); ZLV_ERR_INDEX_RANGE for i outside 0..m-1. */
ZLV_EXPORT int ZLVbinvarow(ZLVenv env, ZLVlp lp, int i, double *z);
/* x := B^-1 x and y := B^-T y in place (m values each). */
ZLV_EXPORT int ZLVftran(ZLVenv env, ZLVlp lp, double *x);
ZLV_EXPORT int ZLVbtran(ZLVenv env, ZLVlp lp, double *y);
/* The basis position of column j (i < 0) or of row i's logical variable (j < 0)
   into *row (-1 first); ZLV_ERR_INDEX_RANGE when both are 0 or more, j >= n or i >= m;
   ZLV_ERR_INDEX_CORRESPOND_BASIC_VARIABLE when the variable is not basic; ZLV_ERR_NO_SOLUTION
   without a basis. */
ZLV_EXPORT int ZLVgetijrow(ZLVenv env, ZLVlp lp, int i, int j, int *row);
/* Pricing weights of count row vectors: vector t holds the entries begin[t] ..
   begin[t+1]-1 (begin: count + 1 ints) of indices (internal columns: structural,
   then range columns, then slacks) and values; weight receives count doubles.
   Mode 2: 1 + |B^-T v_B|^2; mode 3: that plus the vector's nonbasic part
   reduced by the basis, squared.  Count 0 warns and returns 0; ZLV_ERR_BAD_ARGUMENT for a
   negative count, ZLV_ERR_INCORRECT_USAGE_PRICING_INDICATOR for another mode. */
ZLV_EXPORT int ZLVgetweight(ZLVenv env, ZLVlp lp, int count, const int *begin, const int *indices,
                            const double *values, double *weight, int mode);
/* After a dual simplex run that proved lp infeasible (method 2, status 3): a row
   multiplier y (m values, may be NULL) with y_i <= 0 on 'L' rows and >= 0 on 'G'
   rows, and *proof (may be NULL) = y'b minus the largest y'Ax over the column
   bounds (a ranged row's side included), positive for a proof (printed as
   "proof %g"); the run's verdict stood only with this proof, measured against
   the size of its terms.  ZLV_ERR_DUAL_UNBOUNDED_SOLUTION_REQUIRED otherwise. */
ZLV_EXPORT int ZLVdualfarkas(ZLVenv env, ZLVlp lp, double *y, double *proof);
/* The objective's constant term into *offset. */
ZLV_EXPORT int ZLVgetobjoffset(ZLVenv env, ZLVlp lp, double *offset);
/* Installs a start basis from ccnt column statuses (cindices, cstatus) and rcnt row
   statuses (rindices, rstatus): other columns at their lower bound (free ones 3,
   those with only an upper bound 2), other rows basic.  ZLV_ERR_BAD_ARGUMENT for a negative
   count, ZLV_ERR_NULL_POINTER for a missing array,
   ZLV_ERR_COL_INDEX_RANGE/ZLV_ERR_ROW_INDEX_RANGE for an index out of range. */
ZLV_EXPORT int ZLVcopypartialbase(ZLVenv env, ZLVlp lp, int ccnt, const int *cindices,
                                  const int *cstatus, int rcnt, const int *rindices,
                                  const int *rstatus);
/* An unbounded direction z (n values) after a primal run that ended unbounded
   or a dual run that ended dual infeasible (ZLV_ERR_UNBOUNDED_SOLUTION_REQUIRED otherwise,
   and for a direction that does not hold): A z keeps the rows' senses (an
   equality or ranged row 0, to the rounding of its terms), z keeps every finite
   bound (0 on a fixed column) and the objective decreases along it (increases
   when maximizing).  ZLV_ERR_NULL_POINTER for a NULL z. */
ZLV_EXPORT int ZLVgetray(ZLVenv env, ZLVlp lp, double *z);

/* Drops the dual steepest-edge norms of lp (the dual state's and the start's saved ones);
   nothing for an invalid or unmodifiable problem; no status. */
ZLV_EXPORT void ZLVkilldnorms(ZLVlp lp);
/* Removes the scaling of lp and drops its factors; ZLV_ERR_NO_ENVIRONMENT,
   ZLV_ERR_NOT_SINGLE_PROBLEM or the merge status, never printed. */
ZLV_EXPORT int ZLVunscaleprob(ZLVenv env, ZLVlp lp);

/* ===================================================================== */
/* Presolve                                                               */
/* ===================================================================== */
/* Bounds that the rows imply for the columns, without changing lp.  redlb and
   redub (ncols values each) receive the implied lower and upper bounds (the
   column's own where no row implies a tighter one; integer columns rounded);
   rstat (nrows values) 0 for a row that can bind, -1 for a row that its
   activity bounds make redundant (rows are classified only while
   ZLV_PARAM_REDUCE allows primal reductions).  Each output may be NULL.
   0; ZLV_ERR_NO_ENVIRONMENT, ZLV_ERR_NO_PROBLEM, ZLV_ERR_NOT_FOR_QP for a QP, ZLV_ERR_NO_MEMORY, or
   ZLV_ERR_PRESOLVE_INF_OR_UNBD when a row cannot be met (the bounds and statuses are still
   written). */
ZLV_EXPORT int ZLVbasicpresolve(ZLVenv env, ZLVlp lp, double *redlb, double *redub, int *rstat);
/* Row slacks b - Ax of the column values x (ncols values) into slack (nrows
   values); ranged rows give Ax - b, the value of their range.  0; ZLV_ERR_NO_ENVIRONMENT,
   ZLV_ERR_NOT_SINGLE_PROBLEM, ZLV_ERR_NULL_POINTER for a NULL array. */
ZLV_EXPORT int ZLVslackfromx(ZLVenv env, ZLVlp lp, const double *x, double *slack);
/* Reduced costs c - A'pi of the duals pi (nrows values) into dj (ncols
   values), with c as stored (not multiplied by the objective sense).  0;
   ZLV_ERR_NO_ENVIRONMENT, ZLV_ERR_NOT_SINGLE_PROBLEM, ZLV_ERR_NULL_POINTER for a NULL array,
   ZLV_ERR_NO_MEMORY. */
ZLV_EXPORT int ZLVdjfrompi(ZLVenv env, ZLVlp lp, const double *pi, double *dj);

/* ---- Presolving without optimizing.  The presolved (reduced) problem is
   owned by lp's presolve record: never free it; any change to lp that the
   record cannot follow discards it. */
/* Presolves lp and keeps the record with the reduced problem; method is the
   optimizer the record is meant for (1 primal, 2 dual, 4 barrier; any value
   is kept as given).  A MIP goes through the MIP presolve.  0 (also when
   nothing could be reduced: no record is kept then); ZLV_ERR_NO_ENVIRONMENT,
   ZLV_ERR_NOT_SINGLE_PROBLEM (invalid or derived problem),
   ZLV_ERR_PRESOLVE_INF_OR_UNBD/ZLV_ERR_PRESOLVE_INFEASIBLE when presolve proves the problem
   infeasible or unbounded, ZLV_ERR_NO_MEMORY, ZLV_ERR_ABORTED_PRESOLVE when the callback stopped
   it. */
ZLV_EXPORT int ZLVpresolve(ZLVenv env, ZLVlp lp, int method);
/* Discards lp's presolve record (also one kept across changes).  0; ZLV_ERR_NO_ENVIRONMENT,
   ZLV_ERR_NOT_SINGLE_PROBLEM. */
ZLV_EXPORT int ZLVfreepresolve(ZLVenv env, ZLVlp lp);
/* *redlp_p receives the reduced problem, or NULL without a presolve record or
   when presolve eliminated every row and column.  0; ZLV_ERR_NO_ENVIRONMENT,
   ZLV_ERR_NOT_SINGLE_PROBLEM, ZLV_ERR_NULL_POINTER. */
ZLV_EXPORT int ZLVgetredlp(ZLVenv env, ZLVlp lp, ZLVlp *redlp_p);
/* What presolve made of lp; each output may be NULL, not all five.
   *prestat_p: 0 no presolve record, 1 a reduced problem exists, 2 every row
   and column was eliminated.  pcstat (ncols): per column its reduced index,
   or -1 fixed at its lower bound, -2 at its upper bound, -3 fixed at another
   value, -4 substituted out, -5 merged with a parallel column (also a column
   substituted through a row holding a merged one).  ocstat (reduced
   columns): the original column of each reduced column, -1 for a merged or
   internal one.  prstat (nrows): per row its reduced index, or -1 removed,
   -2 used to substitute a column, -3 merged with a parallel row or removed
   with a slack column (also an inequality that became an equality).
   orstat (reduced rows): the original row of each reduced row.  The row
   outputs are written only when a reduced problem exists; without a record
   only *prestat_p is written.  0; ZLV_ERR_NO_ENVIRONMENT, ZLV_ERR_NOT_SINGLE_PROBLEM,
   ZLV_ERR_NULL_POINTER, ZLV_ERR_NOT_FOR_QP (QP), ZLV_ERR_FEATURE_NOT_AVAILABLE_SOLVING_DUAL (the
   reduced problem is the dual that presolve formed), ZLV_ERR_NO_MEMORY. */
ZLV_EXPORT int ZLVgetprestat(ZLVenv env, ZLVlp lp, int *prestat_p, int *pcstat, int *prstat,
                             int *ocstat, int *orstat);
/* Columns that presolve must keep (cnt indices; cnt 0 clears the list).
   0; ZLV_ERR_NO_ENVIRONMENT, ZLV_ERR_NO_PROBLEM, ZLV_ERR_BAD_ARGUMENT (cnt < 0),
   ZLV_ERR_NULL_POINTER, ZLV_ERR_COL_INDEX_RANGE (data check on, index out of range),
   ZLV_ERR_NO_MEMORY; on failure no list remains. */
ZLV_EXPORT int ZLVcopyprotected(ZLVenv env, ZLVlp lp, int cnt, const int *indices);
/* The protected columns into indices (space entries); *cnt_p their number,
   *surplus_p space minus the list's length.  ZLV_ERR_ARRAY_TOO_SHORT when space is too small
   (nothing copied; not printed for space 0, the size query); 0; ZLV_ERR_NO_ENVIRONMENT,
   ZLV_ERR_NO_PROBLEM, ZLV_ERR_NULL_POINTER. */
ZLV_EXPORT int ZLVgetprotected(ZLVenv env, ZLVlp lp, int *cnt_p, int *indices, int space,
                               int *surplus_p);
/* The original index of reduced column j: a structural column's index, or
   -1 - k for internal range column k (counted from 0 after the structural
   columns); -1 for j outside the reduced problem; j itself without a reduced
   problem.  No status. */
ZLV_EXPORT int ZLVEgetorigcolind(ZLVenv env, ZLVlp lp, int j);
/* The first original row mapped to reduced row i, or -1; i itself without a
   reduced problem.  No status. */
ZLV_EXPORT int ZLVEgetorigrowind(ZLVenv env, ZLVlp lp, int i);
/* Presolves lp (for writing; a record made for writing with the current
   settings is reused) and writes the reduced problem as a SAV file;
   *objoffset_p receives its objective constant.  lp itself is not changed
   and keeps no record.  0; ZLV_ERR_NO_ENVIRONMENT, ZLV_ERR_NO_PROBLEM, ZLV_ERR_NULL_POINTER,
   ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED when presolve leaves no reduced problem, the presolve
   failures of ZLVpresolve and the codes of ZLVsavwrite; what the model writers refuse of
   a problem loaded over the caller's arrays is refused before presolve. */
ZLV_EXPORT int ZLVpreslvwrite(ZLVenv env, ZLVlp lp, const char *filename, double *objoffset_p);

/* ---- Crush and uncrush: values and linear forms moved between lp and its
   reduced problem.  Codes shared by all: ZLV_ERR_NO_ENVIRONMENT, ZLV_ERR_NOT_SINGLE_PROBLEM,
   ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED (no presolve record, or no reduced problem where one is
   needed), ZLV_ERR_NULL_POINTER (NULL vector), ZLV_ERR_NO_MEMORY, ZLV_ERR_NOT_FOR_QP (QP),
   ZLV_ERR_FEATURE_NOT_AVAILABLE_SOLVING_DUAL (the reduced problem is a formed dual). */
/* Column values x (ncols) of lp onto the reduced problem's columns (prex). */
ZLV_EXPORT int ZLVcrushx(ZLVenv env, ZLVlp lp, const double *x, double *prex);
/* Values prex of the reduced problem back onto every column of lp (x,
   ncols); prex may be NULL when presolve eliminated every column. */
ZLV_EXPORT int ZLVuncrushx(ZLVenv env, ZLVlp lp, double *x, const double *prex);
/* Row duals pi (nrows) of lp onto the reduced problem's rows (prepi).
   Also ZLV_ERR_NOT_FOR_MIP for a MIP. */
ZLV_EXPORT int ZLVcrushpi(ZLVenv env, ZLVlp lp, const double *pi, double *prepi);
/* Duals prepi of the reduced problem back onto every row of lp (pi, nrows),
   in lp's objective sense.  Also ZLV_ERR_NOT_FOR_MIP for a MIP;
   ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED without a reduced problem. */
ZLV_EXPORT int ZLVuncrushpi(ZLVenv env, ZLVlp lp, double *pi, const double *prepi);
/* Rewrites the form sum val[k] x[ind[k]] (len entries over lp's columns) as
   an equal form over the reduced problem's columns plus a constant: *plen
   entries into oind/oval (room for the reduced column count), the constant
   in *poffset.  Removed columns are replaced by their values or by the
   columns they were substituted through; a column given twice takes its
   last coefficient; coefficients of magnitude 1e-13 or less are dropped.
   len 0 prints a warning and returns 0 without writing.  Also ZLV_ERR_BAD_ARGUMENT (len < 0
   or a NULL argument), ZLV_ERR_COL_INDEX_RANGE (index out of range), ZLV_ERR_CANNOT_CRUSH_SOLUTION
   (a column merged with a parallel column cannot be expressed). */
ZLV_EXPORT int ZLVcrushform(ZLVenv env, ZLVlp lp, int len, const int *ind, const double *val,
                            int *plen, double *poffset, int *oind, double *oval);
/* The reverse: a form over the reduced problem's columns as a form over
   lp's columns (room for lp's column count and its range columns) plus a
   constant; a merged column is split over both of its columns. */
ZLV_EXPORT int ZLVuncrushform(ZLVenv env, ZLVlp lp, int len, const int *ind, const double *val,
                              int *plen, double *poffset, int *oind, double *oval);

/* ---- Changes to a presolved model.  After ZLVpresolve with
   ZLV_PARAM_REDUCE 1 or 2 (an LP without ranged rows), lp's record follows
   later changes where the reductions allow: ZLVaddrows, ZLVchgbds and
   ZLVchgobj (reduce 1, tightening bounds), ZLVaddcols, ZLVchgrhs and bound
   loosenings (reduce 2) and ZLVchgobjsen are repeated on the reduced
   problem; any other change prints a warning and discards the record. */
/* Adds rows given over lp's columns after rewriting them through presolve
   (removed columns replaced as ZLVcrushform does), so that they also enter
   the reduced problem.  Arguments as ZLVaddrows without new columns.  Without
   a record that follows changes it prints a warning and adds the rows as
   given.  0; ZLV_ERR_NO_ENVIRONMENT, ZLV_ERR_NO_PROBLEM, ZLV_ERR_NOT_SINGLE_PROBLEM,
   ZLV_ERR_BAD_ARGUMENT, ZLV_ERR_NULL_POINTER, the data-check codes, ZLV_ERR_NO_MEMORY and the
   codes of ZLVaddrows. */
ZLV_EXPORT int ZLVpreaddrows(ZLVenv env, ZLVlp lp, int rcnt, int nzcnt, const double *rhs,
                             const char *sense, const int *rmatbeg, const int *rmatind,
                             const double *rmatval, char **rowname);
/* Changes objective coefficients given for lp's columns after rewriting the
   change through presolve; the constant it yields goes to the objective
   offsets.  Without a record that follows changes it prints a warning and
   changes them as given.  0; ZLV_ERR_NO_ENVIRONMENT, ZLV_ERR_NO_PROBLEM,
   ZLV_ERR_NOT_SINGLE_PROBLEM, ZLV_ERR_BAD_ARGUMENT, ZLV_ERR_NULL_POINTER,
   ZLV_ERR_COL_INDEX_RANGE, ZLV_ERR_NO_MEMORY and the codes of ZLVchgobj. */
ZLV_EXPORT int ZLVprechgobj(ZLVenv env, ZLVlp lp, int cnt, const int *indices,
                            const double *values);

/* ===================================================================== */
/* Files                                                                  */
/* ===================================================================== */
/* Reads filename into the library-owned lp (its whole model is replaced; the
   problem's name becomes filename).  filetype "LP", "MPS", "PAR" or "SAV"
   (prefix, any case) or NULL: chosen by the suffix, else by the first byte;
   ZLV_ERR_BAD_FILETYPE for an unknown type.  A name ending in ".gz" or ".Z" is read
   decompressed; ZLV_ERR_FILE_READ_OPEN when the file cannot be opened, ZLV_ERR_FILE_READ when it
   cannot be read to its end (a directory, a read error, compressed data that are
   corrupt or cut short). */
ZLV_EXPORT int ZLVreadcopyprob(ZLVenv env, ZLVlp lp, const char *filename, const char *filetype);
/* Writes lp by filetype ("MPS", "RMP"/"REW", "LP", "RLP", "SAV") or NULL: the
   extension (before ".gz"/".Z"); ZLV_ERR_BAD_FILETYPE for another type. */
ZLV_EXPORT int ZLVwriteprob(ZLVenv env, ZLVlp lp, const char *filename, const char *filetype);
/* Writes lp as an LP file with its own names (ZLVlprewrite: generated names
   x1.., c1..; a name ending ".gz" or ".Z" is written compressed).  A ranged
   row is written as an equality with its range column "Rg<row name>".
   ZLV_ERR_NO_FILENAME no file name, ZLV_ERR_FILE_WRITE_OPEN the file cannot be opened,
   ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION a number without exponential form (the file
   is still completed), ZLV_ERR_NOT_MIP column types on a problem that is no MIP, ZLV_ERR_NO_MEMORY
   memory.  Before the file is opened: ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION for a
   finite value of magnitude 1e38 or more (the LP reader refuses its exponent; an entry of Q
   off the diagonal counts twice, as the objective's [ ... ] / 2 writes it),
   ZLV_ERR_NEGATIVE_PRIORITY for a negative SOS priority, ZLV_ERR_SEPARABLE_OBJECTIVE_INDEFINITE for
   a diagonal Q of the wrong sign for the objective sense (which every reader refuses), and for
   what the setters store while the data check is off: ZLV_ERR_BAD_ARGUMENT an objective sense
   other than 1 and -1, ZLV_ERR_ILLEGAL_CTYPE a column type other than C, I, B, S and N,
   ZLV_ERR_ILLEGAL_SOSTYPE an SOS type other than 1 and 2, ZLV_ERR_ILLEGAL_SENSE a user cut or
   lazy constraint of a sense other than L, G and E. */
ZLV_EXPORT int ZLVlpwrite(ZLVenv env, ZLVlp lp, const char *filename);
ZLV_EXPORT int ZLVlprewrite(ZLVenv env, ZLVlp lp, const char *filename);
/* Writes lp as an MPS file with its own names (ZLVmpsrewrite: generated
   names x1.., c1.., m1.. and the set names "obj", "rhs", "rng", "bnd"), as
   the equivalent minimization in unscaled values with numbers in 12
   characters (11 significant digits).  A NaN or infinite value, or one of
   magnitude 1e38 or more (whose exponent the reader refuses), is refused
   with ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION before the file is opened, as are a
   negative SOS priority (ZLV_ERR_NEGATIVE_PRIORITY) or one above 2100000000
   (ZLV_ERR_MAGNITUDE_EXCEEDS_INTEGER_LIMIT), a diagonal Q of the wrong sign for the
   objective sense (ZLV_ERR_SEPARABLE_OBJECTIVE_INDEFINITE), an objective sense other than 1
   and -1 (ZLV_ERR_BAD_ARGUMENT), a column type other than C, I, B, S and N
   (ZLV_ERR_ILLEGAL_CTYPE) and an SOS type other than 1 and 2 (ZLV_ERR_ILLEGAL_SOSTYPE).  Names
   with a blank inside are written in the fixed columns, which only files
   whose names all have at most 8 characters have.  ZLV_ERR_NOT_VALID_IDENTIFIER (before the file is
   opened) for a name the file cannot hold: empty, longer than 244
   characters, with a leading or trailing blank, a tab, a line break or
   another control byte, a row name (or a column name with bound lines)
   beginning with '$', a row or column name 'MARKER', or a blank where the
   fixed columns cannot be used; the message names it.  A problem loaded over
   the caller's arrays (ZLVloadlp and its siblings) is written from them as
   they stand, and what its load refuses there is refused before the file
   too: ZLV_ERR_ILLEGAL_SENSE a sense other than L, G, E and R, ZLV_ERR_NO_RANGE_VALUES an 'R'
   row without range values, ZLV_ERR_BAD_ARGUMENT a column outside the nonzero space,
   ZLV_ERR_INDEX_RANGE a row index out of range, ZLV_ERR_DUPLICATE_ENTRY a row twice in a
   column, ZLV_ERR_NULL_POINTER_NAME_ARRAY a NULL name, ZLV_ERR_ROW_REPEATS and
   ZLV_ERR_COLUMN_REPEATS a repeated name (every model writer, the LP and SAV writers and
   ZLVpperwrite, ZLVdperwrite, ZLVembwrite, ZLVpreslvwrite alike); its rows are written
   with the senses and range values the arrays hold (ZLV_ERR_NO_SPACE when a new 'R' row
   finds no room for its range column, see ZLVloadprob).  ZLV_ERR_NO_FILENAME,
   ZLV_ERR_FILE_WRITE_OPEN, ZLV_ERR_NO_MEMORY. */
ZLV_EXPORT int ZLVmpswrite(ZLVenv env, ZLVlp lp, const char *filename);
ZLV_EXPORT int ZLVmpsrewrite(ZLVenv env, ZLVlp lp, const char *filename);
/* Writes the linear-programming dual of lp as an MPS file (a minimization);
   fixed columns are left out and *objshift (when non-NULL) receives the
   constant they contribute: the dual's optimum plus *objshift is minus the
   primal optimum of a minimization and the primal optimum of a
   maximization.  ZLV_ERR_NOT_FOR_MIP for a MIP, ZLV_ERR_NOT_FOR_QP for a QP (no file is written),
   ZLV_ERR_NOT_VALID_IDENTIFIER for a name an MPS file cannot hold (as ZLVmpswrite),
   ZLV_ERR_NO_FILENAME, ZLV_ERR_FILE_WRITE_OPEN, ZLV_ERR_SIZE_LIMITS_TOO_LARGE for a dual beyond
   the size limits, ZLV_ERR_NO_MEMORY.  Before the file is opened:
   ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION for a number of the dual that the MPS
   reader refuses (NaN, infinite, of magnitude 1e38 or more), ZLV_ERR_BAD_ARGUMENT for an
   objective sense other than 1 and -1, and what the model writers refuse of a problem loaded
   over the caller's arrays. */
ZLV_EXPORT int ZLVdualwrite(ZLVenv env, ZLVlp lp, const char *filename, double *objshift);

/* ---- Solution reports.  ZLVsolwrite computes the report of a simplex
   solution and hands it to five callbacks (each returns 0, or a status that
   stops the report and is returned): the header, the start of the rows and
   of the columns sections, one call per line, and a section end after the
   header, the rows and the columns.  A line gives a flag (' ', or 'A' for a
   nonbasic item whose dual value or reduced cost is within the optimality
   tolerance of 0), its number (1 the objective row, then the rows with the
   free rows at their places, then the columns), name, status ("BS", "LL",
   "UL", "EQ", "FR", "**" for a violated item of an infeasible solution) and
   five values: for a row activity, slack, lower and upper limit and minus
   the dual value; for a column activity, cost, lower and upper bound and
   the reduced cost.  Infinite limits are -1.01e75 and 1.01e75. */
typedef int (*ZLVsolheaderfunc)(ZLVenv env, ZLVlp lp, void *handle);
typedef int (*ZLVsolsectionfunc)(void *handle);
typedef int (*ZLVsollinefunc)(void *handle, char flag, int number, const char *name,
                              const char *status, double value1, double value2, double lower,
                              double upper, double value5);
/* ZLV_ERR_NO_BASIC_SOLUTION_EXISTS without a simplex solution with a status; errors of the solution
   queries are passed on. */
ZLV_EXPORT int ZLVsolwrite(ZLVenv env, ZLVlp lp, ZLVsolheaderfunc header,
                           ZLVsolsectionfunc rows_start, ZLVsolsectionfunc columns_start,
                           ZLVsollinefunc line, ZLVsolsectionfunc section_end, void *handle);
/* The text report (names cut to 16 characters; compressed for names ending
   ".gz"/".Z") and the binary record file (names cut to 8 characters; never
   compressed).  ZLV_ERR_NO_BASIC_SOLUTION_EXISTS, ZLV_ERR_NO_FILENAME, ZLV_ERR_FILE_WRITE_OPEN,
   ZLV_ERR_NO_MEMORY; the text report refuses a name holding a line break or another control
   character with ZLV_ERR_NOT_VALID_IDENTIFIER. */
ZLV_EXPORT int ZLVtxtsolwrite(ZLVenv env, ZLVlp lp, const char *filename);
ZLV_EXPORT int ZLVbinsolwrite(ZLVenv env, ZLVlp lp, const char *filename);
/* ZLVbinsolwrite for a type (or, with filetype NULL, a file name extension)
   beginning "BIN", ZLVtxtsolwrite for "TXT", in either case; ZLV_ERR_BAD_FILETYPE for any
   other type, a type of 4 or more characters and a name without such an
   extension. */
ZLV_EXPORT int ZLVwritesol(ZLVenv env, ZLVlp lp, const char *filename, const char *filetype);

/* ---- Vector files: one line "key name value dual" per column ('c') and row
   ('r') between a NAME line and ENDATA, in the caller's units and signs.
   ZLVvecwrite writes the values of lp's start (ZLV_ERR_VECTOR_SOLUTION_NOT_EXIST unless it holds
   primal and dual values); ZLVreadcopyvec reads a file by lp's names (ZLV_ERR_NO_NAMES_EXIST
   without names, ZLV_ERR_NULL_POINTER for a NULL name) and installs the values as the start,
   without basis statuses and without duals when a record lacks its dual value.
   ZLV_ERR_NO_NAME_SECTION no NAME line, ZLV_ERR_WRONG_NUMBER_ENTRIES a record without a value,
   ZLV_ERR_NO_FILENAME/ZLV_ERR_FILE_WRITE_OPEN/ZLV_ERR_FILE_READ_OPEN opening,
   ZLV_ERR_NOT_VALID_IDENTIFIER (writing) for a name the file cannot hold: empty, longer than 255
   characters, with a leading or trailing blank or a byte other than a blank that ends a field;
   names with blanks inside are read back by the columns they are written in. */
ZLV_EXPORT int ZLVvecwrite(ZLVenv env, ZLVlp lp, const char *filename);
ZLV_EXPORT int ZLVreadcopyvec(ZLVenv env, ZLVlp lp, const char *filename);
/* Reads a basis file by lp's names and installs it as the start; ZLV_ERR_NO_NAMES_EXIST without
   names. */
ZLV_EXPORT int ZLVreadcopybase(ZLVenv env, ZLVlp lp, const char *filename);
/* Reads a basis file (".bas" appended when the name cannot be opened) by the
   given names: colname ncols names, rowname nrows names; cstat (ncols) and
   rstat (nrows) receive 0 at lower bound, 1 basic, 2 at upper bound.  Codes:
   ZLV_ERR_NULL_POINTER null arrays or file name, ZLV_ERR_NO_NAMES_EXIST no names,
   ZLV_ERR_BAD_ARGUMENT negative counts, ZLV_ERR_FILE_READ_OPEN cannot open, ZLV_ERR_NO_NAME_SECTION
   no NAME line, ZLV_ERR_UNRECOGNIZED_BASIS_INDICATOR unknown indicator,
   ZLV_ERR_WRONG_NUMBER_ENTRIES a record without indicator or name,
   ZLV_ERR_SUPERBASES_NOT_ALLOWED superbasic records (SC, BR, SR), ZLV_ERR_BAD_NUMBER and
   ZLV_ERR_EXPONENT_RANGE bad numbers.  Unknown names and a missing ENDATA only warn. */
ZLV_EXPORT int ZLVmbaseread(ZLVenv env, const char *filename, int ncols, int nrows,
                            char **colname, char **rowname, int *cstat, int *rstat);
/* Writes the basis of lp's simplex solution (with the values of a superbasis),
   else the basis (and values) of its start, as a basis file; default names
   x1, c1, ... stand in for missing names.  Codes: ZLV_ERR_NO_PROBLEM, ZLV_ERR_NO_BASIS no basis,
   ZLV_ERR_NO_FILENAME no file name, ZLV_ERR_FILE_WRITE_OPEN cannot open or write,
   ZLV_ERR_BASIS_COUNT_MISMATCH a start whose basic count differs from the row count,
   ZLV_ERR_NOT_VALID_IDENTIFIER for a name the file cannot hold (as ZLVvecwrite; names with blanks
   inside are read back by the columns they are written in).  An existing regular file is replaced
   only by a complete new one. */
ZLV_EXPORT int ZLVmbasewrite(ZLVenv env, ZLVlp lp, const char *filename);
/* Reads a priority-order file by column names; ZLV_ERR_NOT_MIP unless lp is a MIP. */
ZLV_EXPORT int ZLVreadcopyorder(ZLVenv env, ZLVlp lp, const char *filename);
/* Reads a MIP-start file by column names; ZLV_ERR_NOT_MIP unless lp is a MIP. */
ZLV_EXPORT int ZLVreadcopymipstart(ZLVenv env, ZLVlp lp, const char *filename);
/* Reads an SOS file by column names and installs the sets. */
ZLV_EXPORT int ZLVreadcopysos(ZLVenv env, ZLVlp lp, const char *filename);
/* SOS, priority-order and MIP-start files by column names.  ZLVsosread reads
   an SOS file (".sos" tried when the name does not open) into arrays it
   allocates (free them with ZLVfree): set types, priorities, set begin
   offsets (numsos + 1 entries), member columns and weights.  ZLVordread
   fills caller arrays of at least numcols entries with the column, priority
   and direction (1 up, -1 down, 0 none) of each order line; *cnt counts the
   entries read, also when the read stops at an error.  Codes: ZLV_ERR_NULL_POINTER null
   arguments, ZLV_ERR_NO_NAMES_EXIST no names, ZLV_ERR_BAD_ARGUMENT negative numcols,
   ZLV_ERR_NO_FILENAME/ZLV_ERR_FILE_READ_OPEN opening, ZLV_ERR_NO_NAME_SECTION no NAME line,
   ZLV_ERR_UNRECOGNIZED_SOS_TYPE a bad set type, ZLV_ERR_MISSING_SOS_TYPE a line without a set type,
   ZLV_ERR_UNRECOGNIZED_DIRECTION a bad direction, ZLV_ERR_NEGATIVE_PRIORITY a negative priority,
   ZLV_ERR_MAGNITUDE_EXCEEDS_INTEGER_LIMIT a priority beyond the int range,
   ZLV_ERR_BAD_NUMBER/ZLV_ERR_EXPONENT_RANGE a bad number. */
ZLV_EXPORT int ZLVsosread(ZLVenv env, const char *filename, int numcols, char **colname,
                          int *numsos, int *numsosnz, char **sostype, int **sospri,
                          int **sosbeg, int **sosind, double **soswt);
ZLV_EXPORT int ZLVordread(ZLVenv env, const char *filename, int numcols, char **colname,
                          int *cnt, int *indices, int *priority, int *direction);
/* Write the problem's SOS sets, its priority order (the stored one, or one
   generated by ZLV_PARAM_MIP_ORDER_TYPE when that is positive and none is
   stored; the problem keeps no generated order) or its MIP start (values
   below 1e-13 in magnitude become 0, also in the stored start; values of
   1e19 or more are written without a value and read back as 1e20).  Codes:
   ZLV_ERR_NO_PROBLEM, ZLV_ERR_NOT_MIP not a MIP, ZLV_ERR_NO_USER_DEFINED_SOSS_EXIST no sets,
   ZLV_ERR_NO_PRIORITY_ORDER_EXISTS no order, ZLV_ERR_NO_MIP_START_EXISTS no start,
   ZLV_ERR_NO_FILENAME no file name, ZLV_ERR_FILE_WRITE_OPEN the file cannot be opened or
   written.  Before the file is opened, what the readers refuse: ZLV_ERR_NOT_VALID_IDENTIFIER a
   column name written that is empty, longer than 255 characters or holds a blank or a byte
   that ends a field (the readers take a name as one field); ZLVsoswrite
   ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION for a NaN or infinite weight or one of
   magnitude 1e38 or more, ZLV_ERR_ILLEGAL_SOSTYPE, ZLV_ERR_NEGATIVE_PRIORITY and, for a priority
   above 2100000000, ZLV_ERR_MAGNITUDE_EXCEEDS_INTEGER_LIMIT, which ZLVordwrite also gives
   for a priority beyond -2100000000 .. 2100000000.  The NAME line holds the problem's name up
   to its first line break, at most 255 characters. */
ZLV_EXPORT int ZLVsoswrite(ZLVenv env, ZLVlp lp, const char *filename);
ZLV_EXPORT int ZLVordwrite(ZLVenv env, ZLVlp lp, const char *filename);
ZLV_EXPORT int ZLVmstwrite(ZLVenv env, ZLVlp lp, const char *filename);
/* Reads a QP file by column names into the library-owned lp.  The file holds
   the minimizing form of Q, as ZLVqpwrite writes it: a maximizing lp takes
   the values negated, so that a file written from a problem reads back as
   its Q. */
ZLV_EXPORT int ZLVreadcopyqp(ZLVenv env, ZLVlp lp, const char *filename);
/* Reads a QP file for lp on caller arrays: the Q arrays (the caller owns them) with
   *qmatspace room beyond the file's nonzeros (out: the size); loaded without copying.
   A maximizing lp takes the file's values negated, as ZLVreadcopyqp does. */
ZLV_EXPORT int ZLVreadloadqp(ZLVenv env, ZLVlp lp, const char *filename, int **qmatbeg,
                             int **qmatcnt, int **qmatind, double **qmatval, int *qmatspace);
/* Reads an MPS file into new arrays (library allocator, owned by the caller).
   The eight *space arguments: in the room wanted beyond the file's needs, out
   the array sizes (a reserved column and nonzero per ranged row included).
   numrims NULL: free rows and later RHS/RANGES/BOUNDS sets are dropped;
   otherwise they come back as rim vectors.  ctype and the six SOS outputs are
   optional (numsos NULL: no SOS section); qmatspace NULL: no QMATRIX.  On
   failure every count is 0 and every array NULL; ZLV_ERR_FILE_READ when the file cannot
   be read to its end (a compressed file is checked to the end of its data). */
ZLV_EXPORT int ZLVmpsqread(ZLVenv env, const char *filename, int *numcols, int *numrows,
                           int *numrims, int *objsen, double **obj, double **rhs, char **sense,
                           int **matbeg, int **matcnt, int **matind, double **matval,
                           double **lb, double **ub, double **rngval, int **rimrow,
                           int **rimtype, int **rimbeg, int **rimcnt, int **rimind,
                           double **rimval, char **probname, char **objname, char **rhsname,
                           char **rngname, char **bndname, char ***colname,
                           char **colnamestore, char ***rowname, char **rownamestore,
                           char ***rimname, char **rimnamestore, int *colspace, int *rowspace,
                           int *nzspace, int *rimspace, int *rimnzspace, int *colnamespace,
                           int *rownamespace, int *rimnamespace, char **ctype, int *numsos,
                           int *numsosnz, char **sostype, int **sosbeg, int **sosind,
                           double **soswt, int **qmatbeg, int **qmatcnt, int **qmatind,
                           double **qmatval, int *qmatspace);
/* ZLVmpsqread without the quadratic matrix. */
ZLV_EXPORT int ZLVmpsmread(ZLVenv env, const char *filename, int *numcols, int *numrows,
                           int *numrims, int *objsen, double **obj, double **rhs, char **sense,
                           int **matbeg, int **matcnt, int **matind, double **matval,
                           double **lb, double **ub, double **rngval, int **rimrow,
                           int **rimtype, int **rimbeg, int **rimcnt, int **rimind,
                           double **rimval, char **probname, char **objname, char **rhsname,
                           char **rngname, char **bndname, char ***colname,
                           char **colnamestore, char ***rowname, char **rownamestore,
                           char ***rimname, char **rimnamestore, int *colspace, int *rowspace,
                           int *nzspace, int *rimspace, int *rimnzspace, int *colnamespace,
                           int *rownamespace, int *rimnamespace, char **ctype, int *numsos,
                           int *numsosnz, char **sostype, int **sosbeg, int **sosind,
                           double **soswt);
/* ZLVmpsqread of the linear model only; integer declarations are ignored with a warning. */
ZLV_EXPORT int ZLVmpsread(ZLVenv env, const char *filename, int *numcols, int *numrows,
                          int *numrims, int *objsen, double **obj, double **rhs, char **sense,
                          int **matbeg, int **matcnt, int **matind, double **matval, double **lb,
                          double **ub, double **rngval, int **rimrow, int **rimtype,
                          int **rimbeg, int **rimcnt, int **rimind, double **rimval,
                          char **probname, char **objname, char **rhsname, char **rngname,
                          char **bndname, char ***colname, char **colnamestore, char ***rowname,
                          char **rownamestore, char ***rimname, char **rimnamestore,
                          int *colspace, int *rowspace, int *nzspace, int *rimspace,
                          int *rimnzspace, int *colnamespace, int *rownamespace,
                          int *rimnamespace);
/* Writes lp as a SAV file, the library's binary problem image (values
   unscaled; the start's statuses too while ZLV_PARAM_ADVANCED_START is on).
   Codes: ZLV_ERR_NO_PROBLEM, ZLV_ERR_NO_FILENAME no file name, ZLV_ERR_FILE_WRITE_OPEN cannot
   open, ZLV_ERR_UNABLE_WRITE_SAV_FILE_DISK short write; before the file is opened
   ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION for a NaN or infinite value,
   ZLV_ERR_NEGATIVE_PRIORITY, ZLV_ERR_SEPARABLE_OBJECTIVE_INDEFINITE, ZLV_ERR_BAD_ARGUMENT,
   ZLV_ERR_ILLEGAL_CTYPE, ZLV_ERR_ILLEGAL_SOSTYPE as ZLVmpswrite and ZLV_ERR_ILLEGAL_SENSE as
   ZLVlpwrite (the reader refuses them; it takes every finite number and every priority). */
ZLV_EXPORT int ZLVsavwrite(ZLVenv env, ZLVlp lp, const char *filename);
/* Reads a SAV file (".sav" appended when the name cannot be opened; either
   byte order) into new arrays (library allocator, owned by the caller): the
   outputs of ZLVmpsqread, then the column types, SOS sets (count, members,
   types, priorities or NULL, count + 1 begins, members, weights), Q (begins,
   counts, indices, values; a separable Q as its values alone, begins NULL;
   *qnz its nonzeros) and the basis statuses (n and m entries, or NULL).
   Every output address must be given (ZLV_ERR_NULL_POINTER).  Column, row and nonzero
   spaces are at least 1.  Codes: ZLV_ERR_FILE_READ_OPEN cannot open, ZLV_ERR_FILE_NOT_SAV_FILE not
   a SAV file, ZLV_ERR_SAV_TOO_SHORT file too short, ZLV_ERR_SAV_INCOMPATIBLE counts, offsets,
   indices or types that do not fit.  On failure every count is 0 and every array NULL. */
ZLV_EXPORT int ZLVsavqread(ZLVenv env, const char *filename, int *numcols, int *numrows,
                           int *numrims, int *objsen, double **obj, double **rhs, char **sense,
                           int **matbeg, int **matcnt, int **matind, double **matval,
                           double **lb, double **ub, double **rngval, int **rimrow,
                           int **rimtype, int **rimbeg, int **rimcnt, int **rimind,
                           double **rimval, char **probname, char **objname, char **rhsname,
                           char **rngname, char **bndname, char ***colname,
                           char **colnamestore, char ***rowname, char **rownamestore,
                           char ***rimname, char **rimnamestore, int *colspace, int *rowspace,
                           int *nzspace, int *rimspace, int *rimnzspace, int *colnamespace,
                           int *rownamespace, int *rimnamespace, char **ctype, int *numsos,
                           int *numsosnz, char **sostype, int **sospri, int **sosbeg,
                           int **sosind, double **soswt, int **qmatbeg, int **qmatcnt,
                           int **qmatind, double **qmatval, int *qnz, int **cstat,
                           int **rstat);
/* ZLVsavqread without Q. */
ZLV_EXPORT int ZLVsavmread(ZLVenv env, const char *filename, int *numcols, int *numrows,
                           int *numrims, int *objsen, double **obj, double **rhs, char **sense,
                           int **matbeg, int **matcnt, int **matind, double **matval,
                           double **lb, double **ub, double **rngval, int **rimrow,
                           int **rimtype, int **rimbeg, int **rimcnt, int **rimind,
                           double **rimval, char **probname, char **objname, char **rhsname,
                           char **rngname, char **bndname, char ***colname,
                           char **colnamestore, char ***rowname, char **rownamestore,
                           char ***rimname, char **rimnamestore, int *colspace, int *rowspace,
                           int *nzspace, int *rimspace, int *rimnzspace, int *colnamespace,
                           int *rownamespace, int *rimnamespace, char **ctype, int *numsos,
                           int *numsosnz, char **sostype, int **sospri, int **sosbeg,
                           int **sosind, double **soswt, int **cstat, int **rstat);
/* ZLVsavqread of the linear model and the basis statuses only. */
ZLV_EXPORT int ZLVsavread(ZLVenv env, const char *filename, int *numcols, int *numrows,
                          int *numrims, int *objsen, double **obj, double **rhs, char **sense,
                          int **matbeg, int **matcnt, int **matind, double **matval, double **lb,
                          double **ub, double **rngval, int **rimrow, int **rimtype,
                          int **rimbeg, int **rimcnt, int **rimind, double **rimval,
                          char **probname, char **objname, char **rhsname, char **rngname,
                          char **bndname, char ***colname, char **colnamestore, char ***rowname,
                          char **rownamestore, char ***rimname, char **rimnamestore,
                          int *colspace, int *rowspace, int *nzspace, int *rimspace,
                          int *rimnzspace, int *colnamespace, int *rownamespace,
                          int *rimnamespace, int **cstat, int **rstat);
/* Reads a PAR file (a set-partitioning problem: rows 'E' with right-hand side
   1, binary columns with entries 1) into new arrays owned by the caller:
   numcols objective values, numrows right-hand sides and senses, numcols
   begins and counts, *nzspace indices and values, numcols bounds and types
   ('B').  The spaces are the header's counts.  Every address must be given
   (ZLV_ERR_NULL_POINTER).  Codes: ZLV_ERR_FILE_READ_OPEN cannot open, ZLV_ERR_HEADER_MISSING no
   header, ZLV_ERR_HEADER_TOO_SHORT short header or negative counts,
   ZLV_ERR_TOO_MANY_ROWS to ZLV_ERR_TOO_MANY_COEFFICIENTS counts too large,
   ZLV_ERR_FOUND_LINES_EXPECTED file ends early, ZLV_ERR_TOO_FEW_ENTRIES a line too short,
   ZLV_ERR_TOO_MANY_COEFFICIENTS more entries than the header's nonzeros, ZLV_ERR_ROW_INDEX_RANGE
   a row number outside 1..numrows.  On failure every array is NULL. */
ZLV_EXPORT int ZLVparread(ZLVenv env, const char *filename, int *numcols, int *numrows,
                          int *objsen, double **obj, double **rhs, char **sense, int **matbeg,
                          int **matcnt, int **matind, double **matval, double **lb, double **ub,
                          int *colspace, int *rowspace, int *nzspace, char **ctype);
/* Writes lp as a SAV file with its right-hand sides and upper bounds moved
   by random multiples of e (seed 1: equal calls write equal files); lp is
   left unchanged.  Codes as ZLVsavwrite. */
ZLV_EXPORT int ZLVpperwrite(ZLVenv env, ZLVlp lp, const char *filename, double e);
/* As ZLVpperwrite with the objective moved instead. */
ZLV_EXPORT int ZLVdperwrite(ZLVenv env, ZLVlp lp, const char *filename, double e);

/* Reads an LP file (filename NULL or "": interactive input from standard input,
   ended by a line "end") into new arrays (library allocator, owned by the
   caller): the column and row counts, the objective sense (1 minimize, -1
   maximize) and objective, right-hand sides and senses ('L', 'G', 'E'), the
   column-wise matrix (matbeg, matcnt per column; matind, matval), bounds, the
   objective name ("obj" unless the file labels the objective) and right-hand-
   side name ("rhs"), each a 256-byte buffer, and the column and row names
   with their stores (rows without a label are named c1, c2, ... by their
   position).  The five *space arguments: in the room wanted beyond the file's
   needs (0 or more), out the array sizes (column, row and nonzero spaces at
   least 1; a name space of 0 leaves its names and store NULL).  Integer
   declarations and quadratic terms of the file are dropped with a warning.
   Returns 0; ZLV_ERR_NULL_POINTER for a missing output, ZLV_ERR_BAD_ARGUMENT for a negative space,
   ZLV_ERR_SIZE_LIMITS_TOO_LARGE when a read-space parameter (ZLV_PARAM_READ_ROW_SPACE,
   ZLV_PARAM_READ_COL_SPACE, ZLV_PARAM_READ_NZ_SPACE, ZLV_PARAM_QP_NZ_SPACE) or a size is too large,
   ZLV_ERR_FILE_READ_OPEN when the file cannot be opened, ZLV_ERR_MAX_MIN_MISSING when the file has
   no objective keyword, or the syntax error of the file (ZLV_ERR_BAD_NUMBER,
   ZLV_ERR_EXPONENT_RANGE, ZLV_ERR_UNRECOGNIZED_SOS_TYPE,
   ZLV_ERR_IDENTIFIER_NAME_TOO_LONG_PROCESS,
   ZLV_ERR_ADJACENT_SIGNS to ZLV_ERR_MISSING_BOUND_NUMBER).  On failure every count is 0 and every
   array NULL. */
ZLV_EXPORT int ZLVlpread(ZLVenv env, const char *filename, int *numcols, int *numrows,
                         int *objsen, double **obj, double **rhs, char **sense, int **matbeg,
                         int **matcnt, int **matind, double **matval, double **lb, double **ub,
                         char **objname, char **rhsname, char ***colname, char **colnamestore,
                         char ***rowname, char **rownamestore, int *colspace, int *rowspace,
                         int *nzspace, int *colnamespace, int *rownamespace);
/* ZLVlpread with the column types: ctype (optional; colspace entries 'C', 'I',
   'B', 'S', 'N') from the integers, binaries, generals and semi-continuous
   sections applied after the bounds. */
ZLV_EXPORT int ZLVlpmread(ZLVenv env, const char *filename, int *numcols, int *numrows,
                          int *objsen, double **obj, double **rhs, char **sense, int **matbeg,
                          int **matcnt, int **matind, double **matval, double **lb, double **ub,
                          char **objname, char **rhsname, char ***colname, char **colnamestore,
                          char ***rowname, char **rownamestore, int *colspace, int *rowspace,
                          int *nzspace, int *colnamespace, int *rownamespace, char **ctype);
/* ZLVlpmread with the quadratic objective terms: qmatspace (optional; in the
   room wanted beyond the terms, out the size of qmatind and qmatval, 0 when
   the file has none and the four arrays stay NULL); qmatbeg and qmatcnt have
   colspace entries, each column's row indices ascending.  A term c x ^ 2 adds
   c to (x, x), a term c x * y adds c/2 to (x, y) and to (y, x). */
ZLV_EXPORT int ZLVlpqread(ZLVenv env, const char *filename, int *numcols, int *numrows,
                          int *objsen, double **obj, double **rhs, char **sense, int **matbeg,
                          int **matcnt, int **matind, double **matval, double **lb, double **ub,
                          char **objname, char **rhsname, char ***colname, char **colnamestore,
                          char ***rowname, char **rownamestore, int *colspace, int *rowspace,
                          int *nzspace, int *colnamespace, int *rownamespace, char **ctype,
                          int **qmatbeg, int **qmatcnt, int **qmatind, double **qmatval,
                          int *qmatspace);

/* Applies the revise file filename (default extension ".rev", compressed
   names through gzip) to lp, which must have row, column and objective names:
   its ROWS, COLUMNS, RHS, RANGES and BOUNDS sections delete, add and modify
   rows, columns, right-hand sides, ranges and bounds (and the extra vectors
   kept as rim vectors) by name, with a summary line per section on the
   results channel.  The solution and factorization are discarded once the
   file is open.  Sections are applied as they are read: when a line fails
   (its error is printed with the line number), the changes of the earlier
   sections, and of earlier steps of the failing one, stay applied.
   Returns ZLV_ERR_NO_NAMES_EXIST (no names), ZLV_ERR_NO_OBJECTIVE_NAME (no objective name),
   ZLV_ERR_NOT_FOR_QP (QP), ZLV_ERR_NOT_SINGLE_PROBLEM, file-open errors, or a file error
   (ZLV_ERR_BAD_NUMBER to ZLV_ERR_BOUND_TYPE_MISSING,
   ZLV_ERR_REVISION_CONTROL_INDICATOR_MISSING to ZLV_ERR_MORE_NEW_EXTRA_RIM_VECTORS). */
ZLV_EXPORT int ZLVmpsrevise(ZLVenv env, ZLVlp lp, const char *filename);

/* ===================================================================== */
/* Mixed-integer model and search                                         */
/* ===================================================================== */
/* Solves the mixed-integer problem lp in place and stores a MIP status
   (101-117, ZLVgetstat).  Parameters the search changes for its node LPs
   (feasibility tolerance, objective limits, displays, pricing, presolve, ...)
   hold the caller's values again when it returns, also after an error.
   Returns 0 when the search ended with a status, ZLV_ERR_NO_PROBLEM (no problem), ZLV_ERR_NOT_MIP
   (not a MIP), ZLV_ERR_NON_INTEGRAL_BOUND_VALUE_INTEGER (an integer column fixed at a fractional
   value), ZLV_ERR_NO_MEMORY (also for a search tree that was lost: status 116 or 117), or the error
   that ended the search (status 109 or 110).  A node LP stopped by the simplex
   iteration limit or aborted ends the search with status 113 or 114;
   ZLVgetsubstat then gives that LP's status (5 or 6 for the limit). */
ZLV_EXPORT int ZLVmipopt(ZLVenv env, ZLVlp lp);

/* Writes the search of lp (finished or stopped by a limit) to a tree file
   (compressed when the name ends in ".gz"), so that ZLVreadcopytree and
   ZLVmipopt resume it later.  ZLV_ERR_NO_PROBLEM, ZLV_ERR_NOT_MIP, ZLV_ERR_CURRENT_PROBLEM_NO_TREE
   "Current problem has no tree" (no search with a solved root, or its tree was lost),
   ZLV_ERR_NO_FILENAME (no name), ZLV_ERR_FILE_WRITE_OPEN (cannot open),
   ZLV_ERR_ERROR_WRITE_TRE_FILE (short write; the file is left partial). */
ZLV_EXPORT int ZLVtreewrite(ZLVenv env, ZLVlp lp, const char *filename);
/* Reads a tree file written for the same problem (".tre" tried as default
   extension) into lp; the next ZLVmipopt resumes that search.  The problem
   is checked first (ZLV_ERR_TRE_OBJECTIVE_NAMES_MISMATCH objective name, ZLV_ERR_TRE_VARS_MISMATCH
   columns, ZLV_ERR_TRE_ROWS_MISMATCH rows, ZLV_ERR_TRE_INTS_MISMATCH integer columns,
   ZLV_ERR_TRE_NZ_MISMATCH nonzeros, ZLV_ERR_DIFFERENT_TYPE_TRE_FILE_VARIABLE a column's type: each
   mismatch is printed), then the presolve settings (ZLV_ERR_TRE_PRESOLVE_SETTING);
   ZLV_ERR_TRE_TOO_SHORT for a file that is cut short or damaged, ZLV_ERR_TRE_VERSION another tag,
   ZLV_ERR_TREE_MEMORY_LIMIT_EXCEEDED the tree exceeds the tree-memory limit without node files,
   ZLV_ERR_TRE_INCOMPATIBLE an incompatible file, ZLV_ERR_NULL_POINTER no name.  A search that ran
   on a presolved problem (also the set-up of ranged rows with presolve off) is read by
   presolving lp again, which the matching settings make the same.  On any failure lp keeps the
   search data it had. */
ZLV_EXPORT int ZLVreadcopytree(ZLVenv env, ZLVlp lp, const char *filename);

/* ---- Column types and problem types ---- */
/* Column-type letters: 'C' continuous, 'I' integer, 'B' binary,
   'S' semi-continuous, 'N' semi-integer.  A problem with a column-type array
   is a MIP (ZLV_PROB_MIP), even when every column is continuous. */
/* ZLVloadprob followed by ZLVloadctype(ctype): the caller's type array (one
   letter per column of colspace, not checked) is installed as it is.  When
   loading the types fails the problem is returned all the same, without
   types (the failure is reported). */
ZLV_EXPORT ZLVlp ZLVloadmipprob(ZLVenv env, const char *probname, int numcols, int numrows,
                                int numrims, int objsen, double *obj, double *rhs, char *sense,
                                int *matbeg, int *matcnt, int *matind, double *matval,
                                double *lb, double *ub, double *rngval, int *rimind,
                                int *rimtype, int *rimbeg, int *rimcnt, int *rimmatind,
                                double *rimmatval, const char *dataname, const char *objname,
                                const char *rhsname, const char *rngname, const char *bndname,
                                char **colname, char *colnamestore, char **rowname,
                                char *rownamestore, char **rimname, char *rimnamestore,
                                int colspace, int rowspace, int nzspace, int rimspace,
                                int rimnzspace, int colnamespace, int rownamespace,
                                int rimnamespace, char *ctype);
/* Installs the caller's array ctype (colspace entries, any letters) as the
   column types of a problem in the caller's memory model; the entries of
   the internal range columns are set to 'C'.  ZLV_ERR_NULL_POINTER null ctype,
   ZLV_ERR_NOT_FOR_MEMORY_MODEL library memory, ZLV_ERR_NOT_FOR_QP QP,
   ZLV_ERR_NOT_SINGLE_PROBLEM, ZLV_ERR_CTYPE_ARRAY_ALREADY_LOADED_LP when types are loaded
   already. */
ZLV_EXPORT int ZLVloadctype(ZLVenv env, ZLVlp lp, char *ctype);
/* Copies one type per structural column into a library-owned problem, which
   becomes a MIP.  ZLV_ERR_NULL_POINTER null ctype, ZLV_ERR_NOT_FOR_MEMORY_MODEL caller memory,
   ZLV_ERR_NOT_FOR_QP QP, ZLV_ERR_NOT_SINGLE_PROBLEM; with data checking ZLV_ERR_ILLEGAL_CTYPE
   for a letter other than C, I, B, S, N. */
ZLV_EXPORT int ZLVcopyctype(ZLVenv env, ZLVlp lp, const char *ctype);
/* Changes the types of cnt columns (indices may name pending columns).
   ZLV_ERR_NOT_MIP not a MIP, ZLV_ERR_BAD_ARGUMENT cnt < 0, ZLV_ERR_NULL_POINTER null arrays,
   ZLV_ERR_COL_INDEX_RANGE an index outside the columns, ZLV_ERR_ILLEGAL_CTYPE (data checking) an
   unknown letter; nothing changes then. */
ZLV_EXPORT int ZLVchgctype(ZLVenv env, ZLVlp lp, int cnt, const int *indices,
                           const char *ctype);
/* Changes the problem type: ZLV_PROB_LP drops every MIP (and QP) datum,
   semi-continuous columns keeping lower bound 0; ZLV_PROB_MIP adds an
   all-continuous type array when there is none; ZLV_PROB_RELAXED_MIP and
   ZLV_PROB_FIXED_MIP (after a search with an integer solution, else ZLV_ERR_NO_INT_SOLUTION)
   view a MIP as an LP; ZLV_PROB_QP and ZLV_PROB_ZEROED_QP likewise for
   quadratic data.  ZLV_ERR_UNKNOWN_PROBTYPE unknown type (ZLV_PROB_NODE_LP included),
   ZLV_ERR_NOT_MIP_TYPE not a MIP-family problem, ZLV_ERR_NOT_QP_TYPE not a QP-family problem. */
ZLV_EXPORT int ZLVchgprobtype(ZLVenv env, ZLVlp lp, int type);

/* ---- SOS sets and priority order ---- */
/* Replaces the SOS sets: numsos sets, set i of type sostype[i] ('1' or '2')
   with the members sosind/soswt[sosbeg[i] .. sosbeg[i+1]-1] (the last up to
   numsosnz - 1) and priority sospri[i] (sospri may be NULL).  Members are
   stored sorted by weight.  numsos 0 removes every set.  ZLV_ERR_BAD_ARGUMENT,
   ZLV_ERR_NULL_POINTER, ZLV_ERR_NOT_FOR_QP, ZLV_ERR_NOT_SINGLE_PROBLEM, ZLV_ERR_NOT_MIP (caller
   memory without types), ZLV_ERR_SET_NOT_UNIQUE_WEIGHTS "Set does not have unique weights" (two
   weights within 1e-10); with data checking ZLV_ERR_COL_INDEX_RANGE, ZLV_ERR_NEGATIVE_PRIORITY,
   ZLV_ERR_ILLEGAL_SOSTYPE.  After a failure the problem has no sets.  A set
   without members is not stored (with a warning naming it); the others are. */
ZLV_EXPORT int ZLVcopysos(ZLVenv env, ZLVlp lp, int numsos, int numsosnz, const char *sostype,
                          const int *sospri, const int *sosbeg, const int *sosind,
                          const double *soswt);
/* Appends sets, arguments as ZLVcopysos.  When only one of the old and the
   new sets have priorities, the others get priority 0. */
ZLV_EXPORT int ZLVaddsos(ZLVenv env, ZLVlp lp, int numsos, int numsosnz, const char *sostype,
                         const int *sospri, const int *sosbeg, const int *sosind,
                         const double *soswt);
/* Deletes the sets whose delstat entry (one per set) is nonzero and writes
   each set's new index into delstat, -1 for a deleted set. */
ZLV_EXPORT int ZLVEdelsetsos(ZLVenv env, ZLVlp lp, int *delstat);
/* Replaces the branching priority order of a MIP: cnt columns with
   priorities (or NULL) and directions 1 up, -1 down, other no preference
   (or NULL); cnt 0 removes the order.  ZLV_ERR_NOT_MIP not a MIP, ZLV_ERR_BAD_ARGUMENT,
   ZLV_ERR_NULL_POINTER; with data checking ZLV_ERR_COL_INDEX_RANGE, ZLV_ERR_NEGATIVE_PRIORITY,
   ZLV_ERR_ILLEGAL_DIRECTION; on failure the order stays as it was. */
ZLV_EXPORT int ZLVcopyorder(ZLVenv env, ZLVlp lp, int cnt, const int *indices,
                            const int *priority, const int *direction);
/* Replaces the MIP start of a MIP: cnt column indices (repeats allowed)
   with their values; a value of 1e19 or more in magnitude leaves its column
   unset.  cnt 0 removes the start.  ZLV_ERR_NOT_MIP not a MIP, ZLV_ERR_BAD_ARGUMENT,
   ZLV_ERR_NULL_POINTER, ZLV_ERR_COL_INDEX_RANGE for an index out of range (always checked); on
   failure the start stays as it was. */
ZLV_EXPORT int ZLVcopymipstart(ZLVenv env, ZLVlp lp, int cnt, const int *indices,
                               const double *values);
/* Appends rcnt rows to the user cuts (rows valid for every integer
   solution) or the lazy constraints (rows every integer solution must meet,
   kept out of the LP until a solution violates them).  Row i holds the
   coefficients beg[i] .. beg[i+1]-1, the last up to nzcnt-1; senses 'L',
   'G', 'E'.  rcnt 0 adds nothing.  ZLV_ERR_NO_PROBLEM, ZLV_ERR_BAD_ARGUMENT (negative count, nzcnt
   below beg[0], a row without coefficients), ZLV_ERR_NULL_POINTER, ZLV_ERR_COL_INDEX_RANGE (index
   out of range, always checked); with data checking ZLV_ERR_ILLEGAL_SENSE "Illegal sense entry %d"
   for 'R' and the checks of a sparse matrix.  A failed call adds nothing. */
ZLV_EXPORT int ZLVaddusercuts(ZLVenv env, ZLVlp lp, int rcnt, int nzcnt, const double *rhs,
                              const char *sense, const int *beg, const int *ind,
                              const double *val);
ZLV_EXPORT int ZLVaddlazyconstraints(ZLVenv env, ZLVlp lp, int rcnt, int nzcnt,
                                     const double *rhs, const char *sense, const int *beg,
                                     const int *ind, const double *val);
/* The stored rows by reference (not copies; beg has rcnt + 1 entries): any
   output but rcnt may be NULL; without a set only *rcnt = 0.  ZLV_ERR_NO_ENVIRONMENT,
   ZLV_ERR_NO_PROBLEM. */
ZLV_EXPORT int ZLVEgetusercuts(ZLVenv env, ZLVlp lp, int *rcnt, int *nzcnt, double **rhs,
                               char **sense, int **beg, int **ind, double **val);
ZLV_EXPORT int ZLVEgetlazyconstraints(ZLVenv env, ZLVlp lp, int *rcnt, int *nzcnt,
                                      double **rhs, char **sense, int **beg, int **ind,
                                      double **val);
/* Frees the set; an invalid problem or a missing set is no error. */
ZLV_EXPORT int ZLVfreeusercuts(ZLVenv env, ZLVlp lp);
ZLV_EXPORT int ZLVfreelazyconstraints(ZLVenv env, ZLVlp lp);

/* ---- Results of the last search ---- */
/* Every query below first checks the environment (ZLV_ERR_NO_ENVIRONMENT) and that lp is a
   MIP (ZLV_ERR_NOT_MIP, also for an invalid problem; the SOS, order and start queries
   give ZLV_ERR_NO_PROBLEM for an invalid problem first), then merges pending additions.
   Ranges begin..end are inclusive; a range outside the items prints ZLV_ERR_INDEX_RANGE_LOW or
   ZLV_ERR_INDEX_RANGE_HIGH naming the function and returns ZLV_ERR_INDEX_RANGE; end < begin copies
   nothing.  Queries of the incumbent fail with ZLV_ERR_NO_INT_SOLUTION "No integer feasible
   solution exists" when the last search left none; queries of the search alone fail
   with ZLV_ERR_NO_SOLUTION when no search has run since the problem last changed.
   Objective values are in the problem's own sense. */
/* Incumbent values of columns begin..end into x; ZLV_ERR_NO_INT_SOLUTION, ZLV_ERR_NULL_POINTER,
   ZLV_ERR_INDEX_RANGE. */
ZLV_EXPORT int ZLVgetmipx(ZLVenv env, ZLVlp lp, double *x, int begin, int end);
/* Row slacks at the incumbent of rows begin..end into slack (rhs minus
   activity, activity minus rhs for ranged rows); ZLV_ERR_NO_INT_SOLUTION, ZLV_ERR_NULL_POINTER,
   ZLV_ERR_INDEX_RANGE, ZLV_ERR_NO_MEMORY. */
ZLV_EXPORT int ZLVgetmipslack(ZLVenv env, ZLVlp lp, double *slack, int begin, int end);
/* *objval := the incumbent's objective value; ZLV_ERR_NO_INT_SOLUTION, ZLV_ERR_NULL_POINTER. */
ZLV_EXPORT int ZLVgetmipobjval(ZLVenv env, ZLVlp lp, double *objval);
/* *objval := the best bound of the nodes that remained; ZLV_ERR_NO_SOLUTION,
   ZLV_ERR_NULL_POINTER. */
ZLV_EXPORT int ZLVgetbestobjval(ZLVenv env, ZLVlp lp, double *objval);
/* *cutoff := the cutoff of the search (the value a node had to beat); ZLV_ERR_NO_SOLUTION,
   ZLV_ERR_NULL_POINTER. */
ZLV_EXPORT int ZLVgetcutoff(ZLVenv env, ZLVlp lp, double *cutoff);
/* Column types of columns begin..end into ctype; ZLV_ERR_NULL_POINTER, ZLV_ERR_INDEX_RANGE. */
ZLV_EXPORT int ZLVgetctype(ZLVenv env, ZLVlp lp, char *ctype, int begin, int end);
/* Counts of structural columns of type 'I', 'B', 'S' and 'N', pending
   columns included (no merge); 0 after a reported failure. */
ZLV_EXPORT int ZLVgetnumint(ZLVenv env, ZLVlp lp);
ZLV_EXPORT int ZLVgetnumbin(ZLVenv env, ZLVlp lp);
ZLV_EXPORT int ZLVgetnumsemicont(ZLVenv env, ZLVlp lp);
ZLV_EXPORT int ZLVgetnumsemiint(ZLVenv env, ZLVlp lp);
/* Counters of the last search: simplex iterations, nodes processed, open
   nodes left, clique-table members built at the root, clique cuts and
   cover cuts added, and the status and method of the last node LP; 0 after
   a reported failure (ZLV_ERR_NO_SOLUTION). */
ZLV_EXPORT int ZLVgetmipitcnt(ZLVenv env, ZLVlp lp);
ZLV_EXPORT int ZLVgetnodecnt(ZLVenv env, ZLVlp lp);
ZLV_EXPORT int ZLVgetnodeleftcnt(ZLVenv env, ZLVlp lp);
ZLV_EXPORT int ZLVgetgenclqcnt(ZLVenv env, ZLVlp lp);
ZLV_EXPORT int ZLVgetclqcnt(ZLVenv env, ZLVlp lp);
ZLV_EXPORT int ZLVgetcovcnt(ZLVenv env, ZLVlp lp);
ZLV_EXPORT int ZLVgetsubstat(ZLVenv env, ZLVlp lp);
ZLV_EXPORT int ZLVgetsubmethod(ZLVenv env, ZLVlp lp);
/* Number of the node at which the incumbent was found; -1 after a reported
   failure (ZLV_ERR_NO_INT_SOLUTION). */
ZLV_EXPORT int ZLVgetnodeint(ZLVenv env, ZLVlp lp);
/* Number of SOS sets (0 when there are none or after a reported failure). */
ZLV_EXPORT int ZLVgetnumsos(ZLVenv env, ZLVlp lp);

/* The array queries below clear *surplus and the count on entry, then set
   *surplus := space minus the entries needed.  A negative surplus returns
   ZLV_ERR_ARRAY_TOO_SHORT "Insufficient array length", without a message when the space is 0:
   call with space 0 to learn the size.  A NULL surplus gives ZLV_ERR_NULL_POINTER. */
/* SOS sets begin..end: *numsosnz members, set k of type sostype[k], priority
   sospri[k] (0 when the sets have none; sospri may be NULL) and members
   sosind/soswt[sosbeg[k] .. sosbeg[k+1]-1].  With too little space sosbeg
   (when given) holds zeros.  ZLV_ERR_NO_USER_DEFINED_SOSS_EXIST "No user-defined SOSs exist",
   ZLV_ERR_INDEX_RANGE, ZLV_ERR_NULL_POINTER for a NULL numsosnz, sostype, sosbeg, sosind or
   soswt. */
ZLV_EXPORT int ZLVgetsos(ZLVenv env, ZLVlp lp, int *numsosnz, char *sostype, int *sospri,
                         int *sosbeg, int *sosind, double *soswt, int sosspace, int *surplus,
                         int begin, int end);
/* The priority order: *cnt columns in indices, their priorities (0 when the
   order has none) and directions (1 up, -1 down, 0 none); priority and
   direction may be NULL.  Without a stored order and with
   ZLV_PARAM_MIP_ORDER_TYPE positive an order is generated by that rule for
   this answer alone (its failure, e.g. ZLV_ERR_MAGNITUDE_VARIABLE_EXCEEDS_INTEGER_LIMIT, is
   returned); else ZLV_ERR_NO_PRIORITY_ORDER_EXISTS "No priority order exists".
   ZLV_ERR_NULL_POINTER for a NULL cnt or indices. */
ZLV_EXPORT int ZLVgetorder(ZLVenv env, ZLVlp lp, int *cnt, int *indices, int *priority,
                           int *direction, int ordspace, int *surplus);
/* The MIP start: *cnt columns and their values (values may be NULL).
   ZLV_ERR_NO_MIP_START_EXISTS "No MIP start exists"; ZLV_ERR_NULL_POINTER for a NULL cnt or
   indices. */
ZLV_EXPORT int ZLVgetmipstart(ZLVenv env, ZLVlp lp, int *cnt, int *indices, double *values,
                              int mipstartspace, int *surplus);

/* ===================================================================== */
/* Barrier and quadratic programs                                         */
/* ===================================================================== */
/* Barrier with crossover method (0 by the barrier parameters, -1/'n' none,
   1/'p'/'P'/'o'/'O' primal, 2/'d'/'D'/'t'/'T' dual); the barrier's status. */
ZLV_EXPORT int ZLVhybbaropt(ZLVenv env, ZLVlp lp, int method);
/* Barrier without crossover: ZLVhybbaropt(env, lp, -1). */
ZLV_EXPORT int ZLVbaropt(ZLVenv env, ZLVlp lp);

/* ---- Quadratic objective: minimize (or maximize) c'x + 1/2 x'Qx.
   Q is given column-wise over the n structural columns with both triangles:
   the entries of column j are qmatind/qmatval[qmatbeg[j] .. qmatbeg[j] +
   qmatcnt[j] - 1], row indices in 0..n-1, each row at most once per column,
   and (i, j) must come with (j, i) of the same value.  A diagonal Q (no
   non-zero entry off the diagonal, stored zeros aside) or a separable one
   (one diagonal value per column) must hold values of the objective's sign:
   >= 0 when minimizing, <= 0 when maximizing.  Values cross the interface
   in the caller's units whether or not the problem is scaled.  The problem
   becomes a QP (ZLV_PROB_QP); a load that fails leaves the problem as it
   was (its old Q, if any, stays).  Common codes: ZLV_ERR_NO_ENVIRONMENT, ZLV_ERR_NO_PROBLEM,
   ZLV_ERR_NOT_SINGLE_PROBLEM (relaxed/fixed MIP, zeroed QP), ZLV_ERR_NOT_FOR_MIP (MIP),
   ZLV_ERR_NO_MEMORY; ZLV_ERR_Q_NOT_SYMMETRIC (an entry without its transposed entry),
   ZLV_ERR_Q_UNEQUAL_OFF_DIAGONAL (a transposed pair of different values),
   ZLV_ERR_SEPARABLE_OBJECTIVE_INDEFINITE (a diagonal Q of the wrong sign), ZLV_ERR_INDEX_RANGE (a
   column's entries outside 0..qmatsz), ZLV_ERR_COL_INDEX_RANGE (a row index outside 0..n-1),
   ZLV_ERR_DUPLICATE_ENTRY (a row twice in a column), ZLV_ERR_NAN_ENTRY (a NaN or infinite value,
   whatever ZLV_PARAM_DATA_CHECK says). */
/* Attaches the caller's arrays without copying (problems on caller arrays
   only, else ZLV_ERR_NOT_FOR_MEMORY_MODEL): qmatbeg and qmatcnt hold one entry per column of the
   column space, qmatind and qmatval qmatsz entries; the library writes them
   when columns are added or deleted and by ZLVchgqpcoef.  ZLV_ERR_NULL_POINTER for a NULL
   array, ZLV_ERR_BAD_ARGUMENT for a negative qmatsz. */
ZLV_EXPORT int ZLVloadquad(ZLVenv env, ZLVlp lp, int *qmatbeg, int *qmatcnt, int *qmatind,
                           double *qmatval, int qmatsz);
/* Attaches the caller's array of diagonal values (one per column of the
   column space) as a separable Q; caller arrays only (ZLV_ERR_NOT_FOR_MEMORY_MODEL),
   ZLV_ERR_NULL_POINTER for NULL. */
ZLV_EXPORT int ZLVloadqpsep(ZLVenv env, ZLVlp lp, double *qsepvec);
/* Copies Q into library arrays (library-owned problems only, else ZLV_ERR_NOT_FOR_MEMORY_MODEL)
   with room for at least ZLV_PARAM_QP_NZ_SPACE entries; ZLV_ERR_NULL_POINTER for a NULL array. */
ZLV_EXPORT int ZLVcopyquad(ZLVenv env, ZLVlp lp, const int *qmatbeg, const int *qmatcnt,
                           const int *qmatind, const double *qmatval);
/* Copies n diagonal values as a separable Q (library-owned problems only). */
ZLV_EXPORT int ZLVcopyqpsep(ZLVenv env, ZLVlp lp, const double *qsepvec);
/* Number of stored entries of Q (separable: non-zero diagonal values); 0
   after an error (ZLV_ERR_NOT_QUADRATIC_PROGRAM when lp has no Q). */
ZLV_EXPORT int ZLVgetnumqpnz(ZLVenv env, ZLVlp lp);
/* Number of columns holding entries of Q; 0 after an error. */
ZLV_EXPORT int ZLVgetnumquad(ZLVenv env, ZLVlp lp);
/* *coef := q(i, j), 0.0 when not stored.  ZLV_ERR_NOT_QUADRATIC_PROGRAM without Q,
   ZLV_ERR_INDEX_RANGE for i or j outside 0..n-1, ZLV_ERR_NULL_POINTER for a NULL coef. */
ZLV_EXPORT int ZLVgetqpcoef(ZLVenv env, ZLVlp lp, int i, int j, double *coef);
/* Columns begin..end of Q in qmatbeg (end-begin+1 entries), qmatind and
   qmatval (qmatspace entries); each array may be NULL.  *nzcnt := the
   entries in the range, *surplus := qmatspace - *nzcnt (both optional);
   ZLV_ERR_ARRAY_TOO_SHORT when that is negative (then the entries that fit are written; the
   begins of columns past the space are qmatspace).  Without Q the begins
   are 0 and the call succeeds.  ZLV_ERR_INDEX_RANGE for a bad range. */
ZLV_EXPORT int ZLVgetquad(ZLVenv env, ZLVlp lp, int *nzcnt, int *qmatbeg, int *qmatind,
                          double *qmatval, int qmatspace, int *surplus, int begin, int end);
/* Sets q(i, j) and q(j, i) to newvalue (0.0 removes them).  A separable Q
   in library arrays becomes general at its first off-diagonal entry; in the
   caller's arrays an off-diagonal change (or one to 0.0) is
   ZLV_ERR_CANNOT_CHANGE_OFF_DIAGONAL_ELEMENT, and a full general Q in the caller's arrays is
   ZLV_ERR_INSUFFICIENT_SPACE_QP_MATRIX (library arrays grow by ZLV_PARAM_QP_NZ_GROWTH).
   ZLV_ERR_NOT_QUADRATIC_PROGRAM without Q, ZLV_ERR_NOT_FOR_MIP for a MIP,
   ZLV_ERR_NOT_SINGLE_PROBLEM for a zeroed QP, ZLV_ERR_INDEX_RANGE for i or j outside 0..n-1,
   ZLV_ERR_NAN_ENTRY for a NaN or infinite newvalue; a refused change leaves the problem as it
   was.  A value of either sign is taken: a diagonal Q left with a value of the wrong sign for
   the objective sense (as by ZLVchgobjsen too) is refused when the problem is solved
   (ZLV_ERR_Q_BAD_DIAGONAL) and written (ZLV_ERR_SEPARABLE_OBJECTIVE_INDEFINITE). */
ZLV_EXPORT int ZLVchgqpcoef(ZLVenv env, ZLVlp lp, int i, int j, double newvalue);
/* Reads a QP file (lines NAME, QMATRIX, "row-name column-name value" data
   lines naming the ncols columns of colnames, ENDATA; default extension
   ".qp", compressed names allowed) into new column-wise arrays (the
   library's allocator; the caller owns them): qmatbeg and qmatcnt of
   colspace entries, qmatind and qmatval of *qmatsz entries, where on entry
   *qmatsz is the room wanted beyond the file's entries.  Unknown names are
   skipped with a warning, an empty number reads 0.  ZLV_ERR_BAD_ARGUMENT for bad counts or
   a negative *qmatsz, ZLV_ERR_NULL_POINTER for a NULL argument, ZLV_ERR_NO_NAME_SECTION no NAME
   line, ZLV_ERR_NO_QMATRIX_SECTION no QMATRIX line, ZLV_ERR_DUPLICATE_PAIR a pair given twice,
   ZLV_ERR_FILE_READ_OPEN the file cannot be read.  On failure no array is left with the caller.
   The values are the file's as they stand: the minimizing form, which for a
   maximizing problem is its Q negated (ZLVreadcopyqp turns them back). */
ZLV_EXPORT int ZLVqpread(ZLVenv env, const char *filename, int ncols, int colspace,
                         char **colnames, int **qmatbeg, int **qmatcnt, int **qmatind,
                         double **qmatval, int *qmatsz);
/* Writes lp's Q as a QP file (values in the caller's units, in the
   minimizing form: a maximization's Q negated; default names x1, x2 ...
   without column names).  ZLV_ERR_NO_PROBLEM, ZLV_ERR_NOT_QUADRATIC_PROGRAM no Q,
   ZLV_ERR_NO_FILENAME no file name, ZLV_ERR_FILE_WRITE_OPEN the file cannot be written; before
   the file is opened ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION for a value of Q the
   reader refuses, ZLV_ERR_SEPARABLE_OBJECTIVE_INDEFINITE for a diagonal Q of the wrong sign,
   ZLV_ERR_BAD_ARGUMENT for an objective sense other than 1 and -1, ZLV_ERR_NOT_VALID_IDENTIFIER
   for a name the reader would not take back (a name of Q's columns as ZLVmpswrite refuses
   it, or a column name longer than 244 characters, which every line pads to). */
ZLV_EXPORT int ZLVqpwrite(ZLVenv env, ZLVlp lp, const char *filename);
/* A fill-reducing ordering supplied by the caller, used by barrier ordering
   2: given the vertex count n, the degree of each vertex and, for each
   vertex, the list of its neighbours, fills perm (n entries: the vertex at
   each position) and returns 0 on success.  A non-zero return fails the
   ordering with ZLV_ERR_NO_MEMORY, a perm that does not hold every vertex exactly once
   with ZLV_ERR_BAD_PERMUTATION_VECTOR_EXTERNAL_ORDERING.  The arrays belong to the library: read
   them, do not keep or free them. */
typedef int (*ZLVorderhookfunc)(ZLVenv env, int n, int *degree, int **lists, int *perm);
/* Installs the ordering hook (NULL removes it); ZLV_ERR_NO_ENVIRONMENT for an invalid env. */
ZLV_EXPORT int ZLVsetorderhookfunc(ZLVenv env, ZLVorderhookfunc hook);
/* Writes the installed hook (NULL when none or env invalid) through *hook
   when hook is not NULL; always returns 0. */
ZLV_EXPORT int ZLVgetorderhookfunc(ZLVenv env, ZLVorderhookfunc *hook);
/* Lock hooks kept for programs that call them: both do nothing and return
   at once, whatever the argument. */
ZLV_EXPORT void ZLVZarava_C_lock(void *unused);
ZLV_EXPORT void ZLVZarava_C_unlock(void *unused);

/* ===================================================================== */
/* Network                                                                */
/* ===================================================================== */
/* Network simplex on net, from the basis of the last run or ZLVNETcopybase
   (with ZLV_PARAM_ADVANCED_START on) or from the artificial basis.  Returns
   0 whatever the outcome (ZLVNETgetstat tells it, unbalanced supplies
   giving "infeasible"), ZLV_ERR_BOUNDS_CONTRADICTORY when an arc's bounds contradict each other, or
   ZLV_ERR_NO_MEMORY; pricing, tolerances, limits and log follow the network parameters. */
ZLV_EXPORT int ZLVNETprimopt(ZLVenv env, ZLVnet net);
/* Network optimizer on the network found in lp (rows chosen by
   ZLV_PARAM_NET_EXTRACT): the network simplex from lp's start basis when it
   has one, then the network's basis installed as lp's start (lp keeps no
   solution).  *netstat (may be NULL) receives the network's solution status,
   0 when lp has no network row or no run finished.  ZLV_ERR_NO_PROBLEM, ZLV_ERR_NOT_FOR_MIP for a
   MIP, ZLV_ERR_NOT_FOR_QP for a QP, or the status of the network run. */
ZLV_EXPORT int ZLVnetopt(ZLVenv env, ZLVlp lp, int *netstat);
/* ZLVnetopt, after presolve when ZLV_PARAM_PRESOLVE is on, then the simplex
   from the network's basis: method 1, 'p', 'P', 'o', 'O' the primal, 2,
   'd', 'D', 't', 'T' the dual simplex (ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD for another).
   The time limit covers the whole call.  Status as ZLVprimopt and ZLVdualopt. */
ZLV_EXPORT int ZLVhybnetopt(ZLVenv env, ZLVlp lp, int method);
/* Finds the network in lp as ZLVnetopt does and builds it into net: nodes
   for the network rows (and one extra node " dummy" closing slacks and
   columns in a single network row), arcs for the columns and the slacks of
   inequality rows, rows and columns scaled to unit coefficients; lp's names
   and its start basis go with it.  arcmap (one entry per arc) receives the
   LP column of each arc or -1-i for the slack (or range) of row i; nodemap
   (one per node) the LP row of each node or -3 for the extra node; either
   may be NULL.  Without a network row net is left as it was.  ZLV_ERR_NO_PROBLEM for an
   invalid net, ZLV_ERR_NULL_POINTER for an invalid lp. */
ZLV_EXPORT int ZLVNETextract(ZLVenv env, ZLVnet net, ZLVlp lp, int *arcmap, int *nodemap);
/* Replaces lp's data by the network: a column per arc (+1 in its tail's row,
   -1 in its head's), an 'E' row per node with its supply as right-hand side,
   the network's names and name; a solved network's basis becomes lp's
   start.  ZLV_ERR_NOT_SINGLE_PROBLEM when lp is a relaxed or fixed MIP or a zeroed QP,
   ZLV_ERR_NULL_POINTER for an invalid net.  Errors are returned without a message. */
ZLV_EXPORT int ZLVcopynettolp(ZLVenv env, ZLVlp lp, ZLVnet net);
/* Writes the network found in lp (in the reduced problem when presolve is
   on) as an MPS file of its LP form with default names.  ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED when
   presolve leaves no reduced problem.  Errors are returned without a message. */
ZLV_EXPORT int ZLVembwrite(ZLVenv env, ZLVlp lp, const char *filename);
/* Frees the network problem *net; *net := NULL.  ZLV_ERR_NO_ENVIRONMENT and ZLV_ERR_NULL_POINTER
   (NULL net) are returned without a message; an invalid or NULL *net is ignored (0). */
ZLV_EXPORT int ZLVNETfreeprob(ZLVenv env, ZLVnet *net);

/* ---- Network problems: building, queries and deletion.
   A network holds nodes with supplies (positive: flow leaves the node) and
   arcs from a tail node to a head node with bounds lb <= x <= ub (ub at or
   above 1e20 is infinite) and costs.  Every function reports ZLV_ERR_NO_ENVIRONMENT for an
   invalid environment and ZLV_ERR_NO_PROBLEM for an invalid network.  With
   ZLV_PARAM_DATA_CHECK on, name arrays are tested (ZLV_ERR_NULL_POINTER_NAME_ARRAY for a NULL
   entry) and index lists also for repeated entries (ZLV_ERR_DUPLICATE_ENTRY).  Index lists are
   always tested for range: ZLV_ERR_NODE_INDEX_OUT_RANGE (nodes) or ZLV_ERR_ARC_INDEX_OUT_RANGE
   (arcs) naming the entry. */
/* A new, empty network named name (NULL: no name), minimising; NULL on
   failure.  *status_p (may be NULL) receives 0, ZLV_ERR_NO_MEMORY or ZLV_ERR_NO_ENVIRONMENT.
   Closing the environment frees networks that are still open. */
ZLV_EXPORT ZLVnet ZLVNETcreateprob(ZLVenv env, int *status_p, const char *name);
/* Replaces the whole network: objective sense (1 or -1; ZLV_ERR_BAD_ARGUMENT), nnodes nodes
   and narcs arcs as ZLVNETaddnodes and ZLVNETaddarcs take them. */
ZLV_EXPORT int ZLVNETcopynet(ZLVenv env, ZLVnet net, int objsen, int nnodes,
                             const double *supply, char **nodenames, int narcs,
                             const int *tail, const int *head, const double *lb,
                             const double *ub, const double *cost, char **arcnames);
/* Appends nnodes nodes with supplies (NULL: 0) and names (NULL: none, or
   default names when the network has names; a NULL or empty entry a default
   name).  Names given to a network without names first give every existing
   node and arc its default name (n1, n2, ... and a1, a2, ...), with a
   notice on the warning channel.  ZLV_ERR_BAD_ARGUMENT for a negative count. */
ZLV_EXPORT int ZLVNETaddnodes(ZLVenv env, ZLVnet net, int nnodes, const double *supply,
                              char **names);
/* Appends narcs arcs from tail[k] to head[k] (both required: ZLV_ERR_NULL_POINTER) with lower
   bounds (NULL: 0), upper bounds (NULL: 1e20), costs (NULL: 0) and names as
   for nodes.  A node index beyond the last node adds the missing nodes
   (supply 0); a negative one gives ZLV_ERR_NODE_INDEX_OUT_RANGE.  ZLV_ERR_BAD_ARGUMENT for a
   negative count. */
ZLV_EXPORT int ZLVNETaddarcs(ZLVenv env, ZLVnet net, int narcs, const int *tail,
                             const int *head, const double *lb, const double *ub,
                             const double *cost, char **names);
/* Node count, arc count, objective sense (1 minimise, -1 maximise); 0 after
   reporting a bad handle. */
ZLV_EXPORT int ZLVNETgetnumnodes(ZLVenv env, ZLVnet net);
ZLV_EXPORT int ZLVNETgetnumarcs(ZLVenv env, ZLVnet net);
ZLV_EXPORT int ZLVNETgetobjsen(ZLVenv env, ZLVnet net);
/* Index of the node or arc called name into *index, -1 when none has it;
   ZLV_ERR_NO_NAMES_EXIST when the network has no names, ZLV_ERR_NULL_POINTER for a NULL index. */
ZLV_EXPORT int ZLVNETgetnodeindex(ZLVenv env, ZLVnet net, const char *name, int *index);
ZLV_EXPORT int ZLVNETgetarcindex(ZLVenv env, ZLVnet net, const char *name, int *index);
/* Supplies of nodes begin..end, and lower bounds, upper bounds, costs (as
   given, whatever the sense), tails and heads of arcs begin..end; a NULL
   array is skipped, nothing is copied for end < begin; ZLV_ERR_INDEX_RANGE after the
   message naming the bad begin or end. */
ZLV_EXPORT int ZLVNETgetsupply(ZLVenv env, ZLVnet net, double *supply, int begin, int end);
ZLV_EXPORT int ZLVNETgetlb(ZLVenv env, ZLVnet net, double *lb, int begin, int end);
ZLV_EXPORT int ZLVNETgetub(ZLVenv env, ZLVnet net, double *ub, int begin, int end);
ZLV_EXPORT int ZLVNETgetobj(ZLVenv env, ZLVnet net, double *obj, int begin, int end);
ZLV_EXPORT int ZLVNETgetarcnodes(ZLVenv env, ZLVnet net, int *tail, int *head, int begin,
                                 int end);
/* Arcs at nodes begin..end: each arc under its head and under its tail (a
   loop twice), in index order; arcbeg[k] is where node begin+k's list
   starts in arc (arcspace entries).  arcspace 0 asks for the size only:
   *surplus (required) := -count, ZLV_ERR_ARRAY_TOO_SHORT when it is not 0.  Otherwise arccnt,
   arcbeg and arc are required (ZLV_ERR_NULL_POINTER), *arccnt := count, *surplus (may be
   NULL) := arcspace - count, and ZLV_ERR_ARRAY_TOO_SHORT with no lists when it is negative.
   ZLV_ERR_BAD_ARGUMENT for a negative arcspace, ZLV_ERR_INDEX_RANGE for a bad range. */
ZLV_EXPORT int ZLVNETgetnodearcs(ZLVenv env, ZLVnet net, int *arccnt, int *arcbeg, int *arc,
                                 int arcspace, int *surplus, int begin, int end);
/* Names of nodes or arcs begin..end into store (storespace characters),
   names[k - begin] pointing at each; *surplus := storespace minus the room
   needed, ZLV_ERR_ARRAY_TOO_SHORT when negative.  ZLV_ERR_NO_NAMES_EXIST without names,
   ZLV_ERR_INDEX_RANGE for a bad range. */
ZLV_EXPORT int ZLVNETgetnodename(ZLVenv env, ZLVnet net, char **names, char *store,
                                 int storespace, int *surplus, int begin, int end);
ZLV_EXPORT int ZLVNETgetarcname(ZLVenv env, ZLVnet net, char **names, char *store,
                                int storespace, int *surplus, int begin, int end);
/* The network's name into buf (bufspace characters; first set to "", the
   name copied only when it fits); *surplus (may be NULL) := bufspace minus
   the length plus one.  0 whether or not the name fits. */
ZLV_EXPORT int ZLVNETgetprobname(ZLVenv env, ZLVnet net, char *buf, int bufspace, int *surplus);
/* Deletes the nodes whose whichnodes entry is 1 (with every arc at them) and
   the arcs whose whicharcs entry is 1; either array may be NULL.  On return
   each array holds each kept item's new index and -1 for each deleted one.
   A solved network keeps its tree for the next run (status "basis given")
   when only nonbasic arcs and nodes with a basic artificial arc (not the
   root) were deleted; otherwise the basis is dropped.  ZLV_ERR_NO_MEMORY. */
ZLV_EXPORT int ZLVNETdelset(ZLVenv env, ZLVnet net, int *whichnodes, int *whicharcs);
/* Deletes nodes (with their arcs) or arcs begin..end, as ZLVNETdelset;
   nothing for end < begin; ZLV_ERR_INDEX_RANGE for a bad range, ZLV_ERR_NO_MEMORY. */
ZLV_EXPORT int ZLVNETdelnodes(ZLVenv env, ZLVnet net, int begin, int end);
ZLV_EXPORT int ZLVNETdelarcs(ZLVenv env, ZLVnet net, int begin, int end);

/* ---- Network problems: changes.
   A change of bounds, supplies or arc ends sends a solved network back to
   "basis given", so the next ZLVNETprimopt starts from its last tree; so
   does a change of costs or sense, except on an infeasible network.  Every
   function returns ZLV_ERR_BAD_ARGUMENT for a negative count and ZLV_ERR_NULL_POINTER for a missing
   array when the count is positive. */
/* Arc bounds: lu[k] 'L' lower, 'U' upper, 'B' both := bd[k] (any other
   letter changes nothing; ZLV_ERR_ILLEGAL_BOUND_CHANGE_INDICATOR under the data check). */
ZLV_EXPORT int ZLVNETchgbds(ZLVenv env, ZLVnet net, int cnt, const int *indices,
                            const char *lu, const double *bd);
/* Arc costs as seen by the caller; a NULL obj changes nothing. */
ZLV_EXPORT int ZLVNETchgobj(ZLVenv env, ZLVnet net, int cnt, const int *indices,
                            const double *obj);
/* Objective sense: 1 minimise, -1 maximise; ZLV_ERR_BAD_ARGUMENT otherwise. */
ZLV_EXPORT int ZLVNETchgobjsen(ZLVenv env, ZLVnet net, int objsen);
/* Node supplies, entry by entry: an index outside the nodes stops with ZLV_ERR_INDEX_RANGE,
   the entries before it staying changed. */
ZLV_EXPORT int ZLVNETchgsupply(ZLVenv env, ZLVnet net, int cnt, const int *indices,
                               const double *supply);
/* Arc ends: arc indices[k] gets tail tail[k] and head head[k] (a NULL tail or
   head array leaves that end); node indices must name existing nodes. */
ZLV_EXPORT int ZLVNETchgarcnodes(ZLVenv env, ZLVnet net, int cnt, const int *indices,
                                 const int *tail, const int *head);
/* Renames the listed nodes or arcs (every name required: ZLV_ERR_NULL_POINTER); a network
   without names first gets default names. */
ZLV_EXPORT int ZLVNETchgnodename(ZLVenv env, ZLVnet net, int cnt, const int *indices,
                                 char **newnames);
ZLV_EXPORT int ZLVNETchgarcname(ZLVenv env, ZLVnet net, int cnt, const int *indices,
                                char **newnames);
/* Renames one arc (key 'a' or 'c') or node (key 'n' or 'r'); any other key
   changes nothing and returns 0. */
ZLV_EXPORT int ZLVNETchgname(ZLVenv env, ZLVnet net, char key, int index, const char *newname);

/* ---- Network problems: solution, basis and status.
   Values come from the tree the last ZLVNETprimopt left; the queries below
   return ZLV_ERR_NO_BASIS before any run (and after ZLVNETcopybase or a change that
   sends the network back to "basis given").  Potentials and reduced costs
   belong to the minimisation of sense times the costs. */
/* The solution status (ZLV_STAT_OPTIMAL, _INFEASIBLE, _UNBOUNDED,
   _UNBOUNDED_OR_INFEASIBLE, the limit and abort statuses), 0 without a
   result; -1 after reporting a bad handle. */
ZLV_EXPORT int ZLVNETgetstat(ZLVenv env, ZLVnet net);
/* Status, objective, flows (arcs), potentials (nodes), slacks (nodes) and
   reduced costs (arcs) of the last run; every output may be NULL. */
ZLV_EXPORT int ZLVNETsolution(ZLVenv env, ZLVnet net, int *netstat, double *objval, double *x,
                              double *pi, double *slack, double *dj);
/* Objective value; with ZLV_PARAM_NET_DISPLAY 2 it counts the flows left on
   artificial arcs, otherwise the phase-1 penalties. */
ZLV_EXPORT int ZLVNETgetobjval(ZLVenv env, ZLVnet net, double *objval);
/* Flows and reduced costs of arcs begin..end, potentials and slacks (flow on
   the node's artificial arc) of nodes begin..end; ZLV_ERR_NULL_POINTER for a NULL array,
   ZLV_ERR_INDEX_RANGE for begin < 0 or end past the last item. */
ZLV_EXPORT int ZLVNETgetx(ZLVenv env, ZLVnet net, double *x, int begin, int end);
ZLV_EXPORT int ZLVNETgetpi(ZLVenv env, ZLVnet net, double *pi, int begin, int end);
ZLV_EXPORT int ZLVNETgetslack(ZLVenv env, ZLVnet net, double *slack, int begin, int end);
ZLV_EXPORT int ZLVNETgetdj(ZLVenv env, ZLVnet net, double *dj, int begin, int end);
/* Iterations and phase-1 iterations of the last run; 0 after reporting ZLV_ERR_NO_SOLUTION
   when no run left a result. */
ZLV_EXPORT int ZLVNETgetitcnt(ZLVenv env, ZLVnet net);
ZLV_EXPORT int ZLVNETgetphase1cnt(ZLVenv env, ZLVnet net);
/* Basis statuses: arcs 0 at lower bound (fixed arcs too), 1 basic, 2 at
   upper bound, 3 free at zero; nodes 1 when the node's artificial arc is
   basic (always for the root), else 0.  Either array may be NULL. */
ZLV_EXPORT int ZLVNETgetbase(ZLVenv env, ZLVnet net, int *astat, int *nstat);
/* Installs a starting basis in those codes (both arrays required: ZLV_ERR_NULL_POINTER;
   ZLV_ERR_INVALID_STATUS_BASIS_SPECIFICATION for a code outside 0..3 under the data check); the
   next run makes a spanning tree of it, or starts from the artificial basis when it is none. */
ZLV_EXPORT int ZLVNETcopybase(ZLVenv env, ZLVnet net, const int *astat, const int *nstat);
/* Reads a network file: the NET format (first character 'M', 'm' or '\\')
   or the DIMACS minimum-cost-flow format ('c' or 'p'), plain or compressed;
   the problem name is the file's, else the file name after its last '/'.
   ZLV_ERR_NOT_MIN_COST_FLOW neither format, ZLV_ERR_NET_FILE_INCONSISTENT a bad count, node number
   or value, ZLV_ERR_BAD_CHARACTER an unexpected token or line, ZLV_ERR_NET_FILE_EOF the file ends
   early, ZLV_ERR_EXPONENT_RANGE an exponent out of range; the failing line is named.  After a
   failure the network is empty. */
ZLV_EXPORT int ZLVNETreadcopyprob(ZLVenv env, ZLVnet net, const char *filename);
/* Writes the network by format ("MIN" DIMACS, "NET", or "MPS", "RMP", "REW",
   "LP", "SAV" through an LP problem of the network's name: ZLV_ERR_NULL_POINTER for a network
   without name) or NULL: the extension (before ".gz"/".Z").  ZLV_ERR_BAD_FILETYPE for another
   format, ZLV_ERR_NO_FILENAME no file name, ZLV_ERR_FILE_WRITE_OPEN the file cannot be written.
   Numbers of the NET and DIMACS forms read back exactly; before such a file
   is opened, ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION for a value it cannot hold (a
   NaN, an infinite cost or supply, a lower bound of plus or an upper bound of minus infinity,
   for DIMACS an upper bound below 0), ZLV_ERR_NOT_VALID_IDENTIFIER for a NET node or arc name
   that is not one word of its reader, ZLV_ERR_NOT_MIN_COST_FLOW for a DIMACS file of a network
   without nodes or arcs. */
ZLV_EXPORT int ZLVNETwriteprob(ZLVenv env, ZLVnet net, const char *filename, const char *format);
/* Writes the network's basis as a basis file (arcs as columns, nodes as
   rows); ZLV_ERR_NO_BASIS without a basis, ZLV_ERR_NO_FILENAME no file name,
   ZLV_ERR_FILE_WRITE_OPEN cannot write. */
ZLV_EXPORT int ZLVNETbasewrite(ZLVenv env, ZLVnet net, const char *filename);
/* Reads a basis file by the arc and node names (default names for a network
   without names) and installs it as ZLVNETcopybase does; codes of ZLVmbaseread. */
ZLV_EXPORT int ZLVNETreadcopybase(ZLVenv env, ZLVnet net, const char *filename);

/* ===================================================================== */
/* LP analysis                                                            */
/* ===================================================================== */
/* Sensitivity ranges of the final basis of a simplex solution, in the
   caller's units; an unbounded end is -1e20 (lower) or +1e20 (upper), and
   so is an end of magnitude 1e17 or more on its side (where a bound or
   side counts as infinite, ZLV_INFBOUND).
   Entry k of each array describes index begin + k (end - begin + 1 values).
   The problem is not changed.  Common failures: ZLV_ERR_NO_ENVIRONMENT, ZLV_ERR_NULL_POINTER (an
   array missing), ZLV_ERR_NO_PROBLEM, ZLV_ERR_NO_SOLUTION (no simplex solution),
   ZLV_ERR_SENSITIVITY_ANALYSIS_NOT_AVAILABLE_CURRENT (status other than optimal, or
   infeasible/unbounded from the dual simplex), ZLV_ERR_INDEX_RANGE (begin > end, begin < 0 or end
   past the last row or column), ZLV_ERR_NO_LU_FACTORIZATION_EXISTS (no factorization of the
   final basis), ZLV_ERR_NO_MEMORY. */

/* Right-hand-side ranges of rows begin..end: over [lower, upper] the basic
   variables stay within their limits.  Accepts statuses 1, 11, and 2 or 3 when
   not solved by the dual simplex (ranges then keep the pattern of the
   infeasibility). */
ZLV_EXPORT int ZLVrhssa(ZLVenv env, ZLVlp lp, int begin, int end, double *lower, double *upper);
/* Bound ranges of columns begin..end: the lower bound may move within
   [lblower, lbupper], the upper bound within [ublower, ubupper].  A pair is
   computed only when both of its arrays are given; at least one pair is
   required (else ZLV_ERR_NULL_POINTER).  ZLV_ERR_INVALID_STATUS_BASIS_SPECIFICATION for a column
   with an invalid basis status.  Statuses as ZLVrhssa. */
ZLV_EXPORT int ZLVboundsa(ZLVenv env, ZLVlp lp, int begin, int end, double *lblower,
                          double *lbupper, double *ublower, double *ubupper);
/* Row side ranges of rows begin..end: the lower side (least activity) may
   move within [lblower, lbupper], the upper side within [ublower, ubupper].
   All four arrays are required.  Statuses as ZLVrhssa. */
ZLV_EXPORT int ZLVErangesa(ZLVenv env, ZLVlp lp, int begin, int end, double *lblower,
                           double *lbupper, double *ublower, double *ubupper);
/* Objective ranges of columns begin..end: over [lower, upper] the final basis
   stays optimal.  A fixed nonbasic column gets [-1e20, +1e20], a free one
   [c, c].  Accepts statuses 1, 11, and 3 when not solved by the dual simplex;
   an unbounded solution's basic column whose ratios contradict each other
   gets lower = +1e20, upper = -1e20.  The failures before the range check
   (ZLV_ERR_NO_ENVIRONMENT, ZLV_ERR_NULL_POINTER, ZLV_ERR_NO_PROBLEM, ZLV_ERR_NO_SOLUTION,
   ZLV_ERR_SENSITIVITY_ANALYSIS_NOT_AVAILABLE_CURRENT) are returned without a message. */
ZLV_EXPORT int ZLVobjsa(ZLVenv env, ZLVlp lp, int begin, int end, double *lower, double *upper);

/* Irreducible infeasible subsystem (IIS) of an LP that the primal simplex
   ended infeasible: rows and column bounds with no feasible point together,
   each of them needed.  Bound statuses: 0 lower side or bound, 1 fixed (an
   equality row or a column with equal bounds), 2 upper side or bound.  The
   IIS stays on the problem until its data change; the problem itself is not
   changed.  Method ZLV_PARAM_IIS_METHOD: 0 deletion filters on the whole
   problem, 1 an elastic filter first.  ZLV_PARAM_TIME_LIMIT is the budget
   of the whole search; when it runs out the IIS found so far is kept as a
   partial one (status 2).  Common failures: ZLV_ERR_NO_ENVIRONMENT, ZLV_ERR_NO_PROBLEM,
   ZLV_ERR_NOT_FOR_MIP (MIP). */

/* Computes and stores the IIS; *iisnumrows and *iisnumcols (both required,
   else ZLV_ERR_NULL_POINTER) receive its size, 0 and 0 after a failure of the search.  A
   stored IIS computed with the current method is returned at once.
   ZLV_ERR_NO_SOLUTION_EXISTS_INFEASIBILITY_ANALYSIS no solution,
   ZLV_ERR_INFEASIBILITY_FINDER_REQUIRES_BASIC_SOLUTION no simplex basis,
   ZLV_ERR_PROBLEM_FEASIBLE_NO_IIS feasible, ZLV_ERR_PROBLEM_MAY_BE_FEASIBLE may be feasible,
   ZLV_ERR_PROBLEM_OPTIMAL_UNSCALED_INFEASIBILITIES_NO optimal with unscaled infeasibilities,
   ZLV_ERR_INFEASIBILITY_FINDER_REQUIRES_PRIMAL_INFEASIBLE infeasible by the dual simplex,
   ZLV_ERR_FAILED_LOAD_IIS_SUBPROBLEM to ZLV_ERR_UNABLE_OPTIMIZE_IIS_SUBPROBLEM troubles with the
   sub-problem the search solves (each followed by ZLV_ERR_UNABLE_COMPUTE_IIS "Unable to compute
   an IIS"). */
ZLV_EXPORT int ZLVfindiis(ZLVenv env, ZLVlp lp, int *iisnumrows, int *iisnumcols);
/* Copies the stored IIS: *iisstat 1 complete or 2 partial, the rows
   (ascending) with their bound statuses, the columns (ascending) with theirs;
   every output may be NULL, arrays sized from the counts of ZLVfindiis.
   ZLV_ERR_NO_IIS_INFORMATION_EXISTS when the problem holds no IIS. */
ZLV_EXPORT int ZLVgetiis(ZLVenv env, ZLVlp lp, int *iisstat, int *rowind, int *rowbdstat,
                         int *iisnumrows, int *colind, int *colbdstat, int *iisnumcols);
/* Prints the stored IIS on channel: display 1 lists of rows and columns
   (names, or 0-based indices) with their statuses, display 2 an LP-format
   listing that reads back as the infeasible subsystem.  ZLV_ERR_NO_IIS_INFORMATION_EXISTS without
   an IIS, ZLV_ERR_BAD_ARGUMENT for another display value. */
ZLV_EXPORT int ZLVdisplayiis(ZLVenv env, ZLVlp lp, ZLVchannel channel, int display);
/* Writes the LP-format listing of the IIS to filename (".gz" and ".Z" names
   compressed); runs ZLVfindiis first when the problem has no IIS of the
   current method.  ZLV_ERR_NO_FILENAME without a file name, ZLV_ERR_FILE_WRITE_OPEN when the file
   cannot be written. */
ZLV_EXPORT int ZLViiswrite(ZLVenv env, ZLVlp lp, const char *filename);

/* Pivoting by hand on the problem's current basis (set up from its start
   when it holds no optimal simplex solution; status 20 then).  Variables are
   j for column j, -1-i for the logical of row i; 2100000000 means "not given"
   or "none".  The ratio exports take count variables; each output array is
   optional (count entries) and per-variable failures go to the status arrays
   (0 limit found, 3 unlimited, ZLV_ERR_ILLEGAL_PIVOT illegal).  A count of 0 prints "Variable
   list empty." on the warning channel and returns 0; a negative count gives
   ZLV_ERR_BAD_ARGUMENT.  Except ZLVmdleave's set-up reuse, each call ends by saving the basis
   as the problem's start. */

/* Dual ratio steps of the basic structural columns in indices, leaving down
   (to the upper bound) and up (to the lower bound).  ZLV_ERR_COL_INDEX_RANGE for a column out of
   range, ZLV_ERR_INDEX_CORRESPOND_BASIC_VARIABLE for a nonbasic one (entries before it keep
   their results). */
ZLV_EXPORT int ZLVmdleave(ZLVenv env, ZLVlp lp, const int *indices, int cnt, double *downratio,
                          double *upratio);
/* Dual ratio tests of the basic variables in indices: step, entering variable
   and status per direction.  ZLV_ERR_NO_LU_FACTORIZATION_EXISTS without a factorization,
   ZLV_ERR_NULL_POINTER for a NULL list; nothing is done when none of the first four outputs is
   given. */
ZLV_EXPORT int ZLVdratio(ZLVenv env, ZLVlp lp, int *indices, int cnt, double *downratio,
                         double *upratio, int *downenter, int *upenter, int *downstatus,
                         int *upstatus);
/* Primal ratio tests of the nonbasic variables in indices, decreasing (down)
   and increasing (up): step, limiting variable (the candidate itself when
   its own bound or nothing limits it), the status the limiting variable
   takes, and the per-direction status -- note the up statuses come before
   the down statuses.  A basic candidate gets ZLV_ERR_ILLEGAL_PIVOT and 2100000000.  Errors as
   ZLVdratio. */
ZLV_EXPORT int ZLVpratio(ZLVenv env, ZLVlp lp, int *indices, int cnt, double *downratio,
                         double *upratio, int *downleave, int *upleave, int *downleavestatus,
                         int *upleavestatus, int *upstatus, int *downstatus);
/* One pivot: enter enters, leave leaves with status leavestat (0 lower, 2
   upper); a missing index (2100000000) is chosen by a ratio test; enter equal
   to leave moves a nonbasic variable to the bound leavestat.  ZLV_ERR_ILLEGAL_PIVOT for an
   illegal request or numerical trouble, ZLV_ERR_BASIS_SINGULAR when the new basis is
   singular. */
ZLV_EXPORT int ZLVpivot(ZLVenv env, ZLVlp lp, int enter, int leave, int leavestat);
/* Sets up phase 2 afresh from the problem's start basis (status 20). */
ZLV_EXPORT int ZLVsetphase2(ZLVenv env, ZLVlp lp);
/* *infeas := the basic variable with the largest bound violation beyond the
   feasibility tolerance, 2100000000 when none; ZLV_ERR_NULL_POINTER for a NULL pointer. */
ZLV_EXPORT int ZLVcheckpfeas(ZLVenv env, ZLVlp lp, int *infeas);
/* *infeas := the nonbasic, non-fixed variable whose reduced cost has the
   wrong sign by the most beyond the optimality tolerance, 2100000000 when
   none; ZLV_ERR_NULL_POINTER for a NULL pointer. */
ZLV_EXPORT int ZLVcheckdfeas(ZLVenv env, ZLVlp lp, int *infeas);
/* *lpstatus := 1 when the basis is primal and dual feasible, else 0; the
   problem's status becomes the same.  ZLV_ERR_NULL_POINTER for a NULL pointer. */
ZLV_EXPORT int ZLVchecksoln(ZLVenv env, ZLVlp lp, int *lpstatus);

/* Solution quality ids for ZLVgetdblquality (every id 1..42 but 20 and 22)
   and ZLVgetintquality (ids 1, 2, 5, 6, 9, 11, 12, 15, 16, 19 and 23..30).
   Indices name a column j, or a row as -1-i (ids 1, 2, 5, 6 when the row
   side is larger, 15, 16, 19, 27, 28) or as i (ids 11, 12, 25, 26); -1 when
   no entry has a violation or a nonzero value. */
#define ZLV_QUAL_PRIMAL_INFEAS_MAX         1
#define ZLV_QUAL_PRIMAL_INFEAS_MAX_SCALED  2
#define ZLV_QUAL_PRIMAL_INFEAS_SUM         3
#define ZLV_QUAL_PRIMAL_INFEAS_SUM_SCALED  4
#define ZLV_QUAL_DUAL_INFEAS_MAX           5
#define ZLV_QUAL_DUAL_INFEAS_MAX_SCALED    6
#define ZLV_QUAL_DUAL_INFEAS_SUM           7
#define ZLV_QUAL_DUAL_INFEAS_SUM_SCALED    8
#define ZLV_QUAL_INT_INFEAS_MAX            9
#define ZLV_QUAL_INT_INFEAS_SUM            10
#define ZLV_QUAL_ROW_RESIDUAL_MAX          11
#define ZLV_QUAL_ROW_RESIDUAL_MAX_SCALED   12
#define ZLV_QUAL_ROW_RESIDUAL_SUM          13
#define ZLV_QUAL_ROW_RESIDUAL_SUM_SCALED   14
#define ZLV_QUAL_DUAL_RESIDUAL_MAX         15
#define ZLV_QUAL_DUAL_RESIDUAL_MAX_SCALED  16
#define ZLV_QUAL_DUAL_RESIDUAL_SUM         17
#define ZLV_QUAL_DUAL_RESIDUAL_SUM_SCALED  18
#define ZLV_QUAL_COMPLEMENTARITY_MAX       19
#define ZLV_QUAL_COMPLEMENTARITY_SUM       21
#define ZLV_QUAL_X_MAX                     23
#define ZLV_QUAL_X_MAX_SCALED              24
#define ZLV_QUAL_PI_MAX                    25
#define ZLV_QUAL_PI_MAX_SCALED             26
#define ZLV_QUAL_SLACK_MAX                 27
#define ZLV_QUAL_SLACK_MAX_SCALED          28
#define ZLV_QUAL_DJ_MAX                    29
#define ZLV_QUAL_DJ_MAX_SCALED             30
#define ZLV_QUAL_X_SUM                     31
#define ZLV_QUAL_X_SUM_SCALED              32
#define ZLV_QUAL_PI_SUM                    33
#define ZLV_QUAL_PI_SUM_SCALED             34
#define ZLV_QUAL_SLACK_SUM                 35
#define ZLV_QUAL_SLACK_SUM_SCALED          36
#define ZLV_QUAL_DJ_SUM                    37
#define ZLV_QUAL_DJ_SUM_SCALED             38
#define ZLV_QUAL_KAPPA                     39
#define ZLV_QUAL_OBJ_GAP                   40
#define ZLV_QUAL_DUAL_OBJ                  41
#define ZLV_QUAL_PRIMAL_OBJ                42

/* *value := the quality measure id of the stored solution.  ZLV_ERR_NO_ENVIRONMENT,
   ZLV_ERR_NO_PROBLEM, ZLV_ERR_NULL_POINTER for a NULL value, ZLV_ERR_NO_INT_SOLUTION for a MIP
   without an incumbent, ZLV_ERR_NO_SOLUTION without a solution, ZLV_ERR_BAD_ARGUMENT for an id not
   served, ZLV_ERR_NOT_FOR_MIP for dual ids on a MIP, ZLV_ERR_NOT_MIP_TYPE for ids 9 and 10 on an
   LP, ZLV_ERR_NO_BARRIER_SOLUTION_EXISTS for the barrier ids without a barrier solution,
   ZLV_ERR_NO_LU_FACTORIZATION_EXISTS and ZLV_ERR_TIME_LIMIT_REACHED_COMPUTING_CONDITION for id
   39, ZLV_ERR_NO_MEMORY out of memory. */
ZLV_EXPORT int ZLVgetdblquality(ZLVenv env, ZLVlp lp, double *value, int id);
/* *index := where the maximum of quality id occurs; errors as
   ZLVgetdblquality. */
ZLV_EXPORT int ZLVgetintquality(ZLVenv env, ZLVlp lp, int *index, int id);
/* Condition number of the factored basis in the infinity norm (stored
   units); -1.0 on failure, the failure printed once. */
ZLV_EXPORT double ZLVgetkappa(ZLVenv env, ZLVlp lp);
/* Largest absolute row residual b - A x (scaled units when scaled is
   nonzero); *row (row may be NULL) := its row, -1 when every residual is 0.
   -1.0 on failure. */
ZLV_EXPORT double ZLVcheckax(ZLVenv env, ZLVlp lp, int *row, int scaled);
/* Largest absolute entry of c_B - B^T pi over the basis (scaled units when
   scaled is nonzero); *position (may be NULL) := column j or -1-i for the
   logical of row i, -1 when every entry is 0.  -1.0 on failure (ZLV_ERR_NO_SOLUTION
   without a simplex basis, ZLV_ERR_NOT_FOR_MIP for a MIP). */
ZLV_EXPORT double ZLVcheckpib(ZLVenv env, ZLVlp lp, int *position, int scaled);

#ifdef __cplusplus
}
#endif

#endif /* ZOLVA_H */
