package vexa.zolva;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.function.ToIntFunction;
import org.junit.jupiter.api.Test;
import vexa.vantrel.VexException;

/**
 * A call the binding refuses (an index outside the problem, an array one
 * entry short, a column type or sense the library will not take) answers by
 * the native's failure convention and leaves the problem as it was.
 */
class RefusedCallsTest {
    private static final double INF = 1e20;
    private static final int DATA_CHECK = 1056;

    /**
     * min x0 + x1 + x2 over 0 <= x <= 1 with the three rows x0 + x1 >= 1,
     * x1 + x2 >= 1 and x0 + x2 >= 1, built through the natives.
     */
    private static RecordingZolva threeByThree() {
        RecordingZolva z = new RecordingZolva();
        assertEquals(0, z._newColumns(3, null, new double[] {1, 1, 1}, new byte[] {'C', 'C', 'C'}));
        assertEquals(0, z._setObjective(new double[] {1, 1, 1}));
        assertEquals(0, z._addRows(3, new double[] {1, 1, 1}, new double[] {INF, INF, INF},
                new int[] {0, 2, 4, 6}, new int[] {0, 1, 1, 2, 0, 2}, new double[] {1, 1, 1, 1, 1, 1}));
        return z;
    }

    /** Everything the natives can read of the problem, with the statuses of the reads. */
    private static String snapshot(ZolvaI z) {
        List<Object> all = new ArrayList<>();
        int n = z._getNcols();
        int m = z._getNrows();
        all.add(List.of(n, m, z.getNNZs(), z._getProbType(), z._getSense(), z._getNSOSs(),
                TestHooks.query(z, TestHooks.INTEGER_COUNT), z._getQPNZnum()));
        double[] obj = new double[n];
        double[] lb = new double[n];
        double[] ub = new double[n];
        byte[] types = new byte[n];
        all.add(z._getVariables(n, obj, lb, ub, types));
        all.add(Arrays.toString(obj) + Arrays.toString(lb) + Arrays.toString(ub)
                + Arrays.toString(types));
        int nz = Math.max(z._getColumnNZnum(0, n - 1), 1);
        int[] begins = new int[n + 1];
        int[] indices = new int[nz];
        double[] values = new double[nz];
        all.add(z._getColumns(0, n - 1, begins, indices, values));
        all.add(Arrays.toString(begins) + Arrays.toString(indices) + Arrays.toString(values));
        double[] lower = new double[m];
        double[] upper = new double[m];
        all.add(z._getRows(0, m - 1, lower, upper, null, null, null));
        all.add(Arrays.toString(lower) + Arrays.toString(upper));
        all.add(Arrays.toString(TestHooks.cutRows(z, true)) + Arrays.toString(TestHooks.cutRows(z, false)));
        return all.toString();
    }

    /** Solves and answers the objective, or the status that stopped it. */
    private static double solvedObjective(ZolvaI z) {
        int status = z._solve();
        if (status != 0) {
            return -status;
        }
        double[] obj = {Double.NaN};
        int read = z._getObjValue(obj);
        return read == 0 ? obj[0] : -read;
    }

    @Test
    void anIndexOutsideTheProblemIsRefusedWhateverTheDataCheckSays() {
        double[] one = {1};
        Map<String, ToIntFunction<ZolvaI>> calls = new LinkedHashMap<>();
        calls.put("_addNZs row", z -> z._addNZs(1, new int[] {6}, new int[] {0}, one));
        calls.put("_addNZs column", z -> z._addNZs(1, new int[] {0}, new int[] {3}, one));
        calls.put("_addNZs negative", z -> z._addNZs(2, new int[] {0, -1}, new int[] {2, 0},
                new double[] {1, 1}));
        calls.put("_setNZ row", z -> z._setNZ(3, 0, 1));
        calls.put("_setNZ column", z -> z._setNZ(0, 3, 1));
        calls.put("_setNZs", z -> z._setNZs(3, new int[] {0, 1, 2}, new int[] {2, 0, 7},
                new double[] {4, 4, 4}));
        calls.put("_setNZs objective", z -> z._setNZs(1, new int[] {-1}, new int[] {0}, one));
        calls.put("_setObjCoef", z -> z._setObjCoef(3, 1));
        calls.put("_setObjCoefs", z -> z._setObjCoefs(2, new int[] {1, -1}, new double[] {2, 2}));
        calls.put("_setObjective", z -> z._setObjective(new double[] {2, 2, 2, 2}));
        calls.put("_setLb", z -> z._setLb(3, 0.5));
        calls.put("_setUb", z -> z._setUb(-1, 0.5));
        calls.put("_setType I", z -> z._setType(5, 'I'));
        calls.put("_setType C", z -> z._setType(-1, 'C'));
        calls.put("_addRows", z -> z._addRows(1, one, new double[] {INF}, new int[] {0, 2},
                new int[] {0, 3}, new double[] {1, 1}));
        calls.put("_addRows begins", z -> z._addRows(2, new double[] {1, 1},
                new double[] {INF, INF}, new int[] {0, 2, 1}, new int[] {0, 1}, new double[] {1, 1}));
        calls.put("_addCuts", z -> z._addCuts(1, one, new double[] {INF}, new int[] {0, 1},
                new int[] {4}, one, 1));
        calls.put("_setLHS", z -> z._setLHS(3, 0));
        calls.put("_setRHS", z -> z._setRHS(-1, 5));
        calls.put("_setLRHS", z -> z._setLRHS(3, 0, 5));
        calls.put("_addSOSs", z -> z._addSOSs(1, new byte[] {'1'}, null, new int[] {0, 2},
                new int[] {0, 3}, new double[] {1, 2}));
        calls.put("_installNames", z -> z._installNames(null, new String[] {"a", "b", "c", "d"},
                0, 4, 'C'));
        calls.put("_copyOrder", z -> z._copyOrder(new int[] {0, 3}, null, null));
        calls.put("_delRows", z -> z._delRows(2, 3));
        calls.put("_delColumns", z -> z._delColumns(-1, 0));
        for (int dataCheck : new int[] {0, 1}) {
            calls.forEach((name, call) -> {
                try (RecordingZolva z = threeByThree()) {
                    assertEquals(0, z._setIntParam(DATA_CHECK, dataCheck));
                    String before = snapshot(z);
                    String what = name + " with data check " + dataCheck;
                    assertEquals(1200, call.applyAsInt(z), what + ": " + z._getErrorMessage());
                    assertEquals(before, snapshot(z), what);
                    assertEquals(1.5, solvedObjective(z), 1e-9, what);
                }
            });
        }
    }

    @Test
    void anArrayOneEntryShortIsRefusedBeforeAnythingIsReadOrWritten() {
        // Each call passes one array one entry shorter than the count, the
        // range, the rows or the columns (3 of each) ask for; the others fit.
        int[] i2 = {0, 1};
        int[] i3 = {0, 1, 2};
        double[] d2 = {1, 1};
        double[] d3 = {1, 1, 1};
        byte[] c2 = {'C', 'C'};
        byte[] c3 = {'C', 'C', 'C'};
        Map<String, ToIntFunction<ZolvaI>> calls = new LinkedHashMap<>();
        calls.put("_setNZs rows", z -> z._setNZs(3, i2, i3, d3));
        calls.put("_setNZs cols", z -> z._setNZs(3, i3, i2, d3));
        calls.put("_setNZs values", z -> z._setNZs(3, i3, i3, d2));
        calls.put("_setObjCoefs cols", z -> z._setObjCoefs(3, i2, d3));
        calls.put("_setObjCoefs values", z -> z._setObjCoefs(3, i3, d2));
        calls.put("_newColumns lb", z -> z._newColumns(3, d2, d3, c3));
        calls.put("_newColumns ub", z -> z._newColumns(3, d3, d2, c3));
        calls.put("_newColumns types", z -> z._newColumns(3, d3, d3, c2));
        calls.put("_addNZs rows", z -> z._addNZs(3, i2, i3, d3));
        calls.put("_addNZs cols", z -> z._addNZs(3, i3, i2, d3));
        calls.put("_addNZs values", z -> z._addNZs(3, i3, i3, d2));
        calls.put("_delRows flags", z -> z._delRows(new int[2]));
        calls.put("_delColumns flags", z -> z._delColumns(new int[2]));
        calls.put("_addSOSs types", z -> z._addSOSs(3, c2, i3, new int[] {0, 1, 2, 3}, i3, d3));
        calls.put("_addSOSs priorities", z -> z._addSOSs(3, c3, i2, new int[] {0, 1, 2, 3}, i3,
                d3));
        calls.put("_addSOSs begins", z -> z._addSOSs(3, c3, i3, i3, i3, d3));
        calls.put("_addSOSs members", z -> z._addSOSs(1, c3, i3, new int[] {0, 3}, i2, d3));
        calls.put("_addSOSs weights", z -> z._addSOSs(1, c3, i3, new int[] {0, 3}, i3, d2));
        for (int lazy = -1; lazy <= 1; ++lazy) {
            int kind = lazy;
            String name = kind < 0 ? "_addRows " : "_addCuts " + kind + " ";
            calls.put(name + "lower", z -> addBlock(z, kind, d2, d3, new int[] {0, 1, 2, 3}, i3, d3));
            calls.put(name + "upper", z -> addBlock(z, kind, d3, d2, new int[] {0, 1, 2, 3}, i3, d3));
            calls.put(name + "begins", z -> addBlock(z, kind, d3, d3, i3, i3, d3));
            calls.put(name + "indices", z -> addBlock(z, kind, d3, d3, new int[] {0, 1, 2, 3}, i2,
                    d3));
            calls.put(name + "values", z -> addBlock(z, kind, d3, d3, new int[] {0, 1, 2, 3}, i3,
                    d2));
        }
        calls.put("_getRows lower", z -> z._getRows(0, 2, d2, d3, null, null, null));
        calls.put("_getRows upper", z -> z._getRows(0, 2, d3, d2, null, null, null));
        calls.put("_getRows begins", z -> z._getRows(0, 2, null, null, i3, new int[6], new double[6]));
        calls.put("_getColumns begins", z -> z._getColumns(0, 2, i3, new int[6], new double[6]));
        calls.put("_getVariables objective", z -> z._getVariables(3, d2, d3, d3, c3));
        calls.put("_getVariables lower", z -> z._getVariables(3, d3, d2, d3, c3));
        calls.put("_getVariables upper", z -> z._getVariables(3, d3, d3, d2, c3));
        calls.put("_getVariables types", z -> z._getVariables(3, d3, d3, d3, c2));
        calls.put("_getX", z -> z._getX(0, 2, d2));
        calls.put("_getAX", z -> z._getAX(0, 2, d2));
        calls.put("_getPi", z -> z._getPi(0, 2, d2));
        calls.put("_getSlacks", z -> z._getSlacks(0, 2, d2));
        calls.put("_getReducedCosts", z -> z._getReducedCosts(0, 2, d2));
        calls.put("_getObjValue", z -> z._getObjValue(new double[0]));
        calls.put("_getBase cstat", z -> z._getBase(i2, i3));
        calls.put("_getBase rstat", z -> z._getBase(i3, i2));
        calls.put("_setBase cstat", z -> z._setBase(i2, i3));
        calls.put("_setBase rstat", z -> z._setBase(i3, i2));
        calls.put("_copyStart x", z -> z._copyStart(d2, null, i3, 0, 3, null, null, null, 0, 0));
        calls.put("_copyStart colind", z -> z._copyStart(d3, null, i2, 0, 3, null, null, null, 0,
                0));
        calls.put("_getRay", z -> z._getRay(d2));
        calls.put("_rhssa", z -> z._rhssa(0, 2, d3, d2));
        calls.put("_objsa", z -> z._objsa(0, 2, d2, d3));
        calls.put("_boundsa", z -> z._boundsa(0, 2, d3, d3, d2, d3));
        calls.put("_rangesa", z -> z._rangesa(0, 2, d3, d3, d3, d2));
        calls.put("_getQuality", z -> z._getQuality(1, new int[0], new int[1], new double[1]));
        calls.put("_getIISsize", z -> z._getIISsize(new int[1]));
        calls.put("_setQ values", z -> z._setQ(3, d2, i3, i3));
        calls.put("_setQ first", z -> z._setQ(3, d3, i2, i3));
        calls.put("_setQ second", z -> z._setQ(3, d3, i3, i2));
        calls.put("_getQP begins", z -> z._getQP(i3, new int[9], new double[9]));
        calls.put("_copyOrder priorities", z -> z._copyOrder(i3, i2, i3));
        calls.put("_copyOrder directions", z -> z._copyOrder(i3, i3, i2));
        calls.put("_getOrder priorities", z -> z._getOrder(i3, i2, i3));
        calls.forEach((name, call) -> {
            try (RecordingZolva z = threeByThree()) {
                assertEquals(1.5, solvedObjective(z), 1e-9);
                String before = snapshot(z);
                assertEquals(1003, call.applyAsInt(z), name + ": " + z._getErrorMessage());
                assertEquals(before, snapshot(z), name);
                assertEquals(1.5, solvedObjective(z), 1e-9, name);
            }
        });
    }

    /** Three rows by sides (kind -1) or three cuts (0 user, 1 lazy). */
    private static int addBlock(ZolvaI z, int kind, double[] lower, double[] upper, int[] begins,
            int[] indices, double[] values) {
        return kind < 0 ? z._addRows(3, lower, upper, begins, indices, values)
                        : z._addCuts(3, lower, upper, begins, indices, values, kind);
    }

    @Test
    void aRefusedColumnTypeLeavesTheProblemTypeAndTheCounter() {
        // An LP stays an LP, a QP keeps its Q.
        try (RecordingZolva z = threeByThree()) {
            assertEquals(1200, z._setType(5, 'I'));
            assertEquals(0, TestHooks.query(z, TestHooks.PROB_TYPE));
            assertEquals(0, TestHooks.query(z, TestHooks.INTEGER_COUNT));
            assertEquals(0, z._setQ(1, new double[] {1}, new int[] {0}, new int[] {0}));
            String before = snapshot(z);
            assertEquals(1200, z._setType(3, 'B'));
            assertEquals(before, snapshot(z));
        }
        // Two continuous columns and a binary: a refused letter keeps the
        // counter, so deleting the binary gives the LP back.
        for (int dataCheck : new int[] {0, 1}) {
            try (RecordingZolva z = threeByThree()) {
                assertEquals(0, z._setIntParam(DATA_CHECK, dataCheck));
                assertEquals(0, z._setType(2, 'B'));
                String before = snapshot(z);
                assertEquals(3021, z._setType(0, 'X'));
                assertEquals(3021, z._newColumns(2, null, null, new byte[] {'C', 'X'}));
                assertEquals(before, snapshot(z));
                assertEquals(0, z._delColumns(2, 2));
                assertEquals(0, TestHooks.query(z, TestHooks.PROB_TYPE));
                assertEquals(0, z._solve());
                assertEquals(0, z._getPi(0, 2, new double[3]));
            }
        }
    }

    private static int raisedCode(Runnable call) {
        VexException e = assertThrows(VexException.class, call::run);
        String m = e.getMessage();
        assertTrue(m.startsWith("exception for ZOLVA error code "), m);
        return Integer.parseInt(m.substring(m.lastIndexOf(' ') + 1));
    }

    @Test
    void aRefusedSenseIsRaised() {
        try (RecordingZolva z = new RecordingZolva()) {
            assertEquals(0, z._readModel(TestHooks.javaData("knapsack.lp")));
            // The library judges the value only with its data check on.
            assertEquals(0, z._setIntParam(DATA_CHECK, 1));
            int code = raisedCode(() -> z.setSense(5));
            assertTrue(z._getErrorMessage().contains(Integer.toString(code)), z._getErrorMessage());
            assertEquals(-1, z._getSense());
            assertEquals(0, z._solveRelaxed());
            assertEquals(1023, raisedCode(() -> z.setSense(1)));
            assertEquals(-1, z._getSense());
            // Back to a MIP, the same sense is taken.
            assertEquals(0, z._solve());
            z.setSense(1);
            assertEquals(1, z._getSense());
        }
    }
}
