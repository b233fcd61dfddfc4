package vexa.zolva;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;
import vexa.vantrel.VexException;

class CallbackBridgeTest {
    static final int LP_METHOD = 1062;
    static final int LP_DISPLAY = 1019;
    static final int REDUCE = 1057;
    static final int PRELINEAR = 1058;

    /** Counts its calls and runs an action on each. */
    static class Counter extends ZlvLPCallback {
        int calls;
        Runnable action = () -> { };

        @Override
        protected void main() {
            calls++;
            action.run();
        }
    }

    /** A callback of any kind that notes its slot in a shared list. */
    static ZlvCallback noting(List<Integer> seen, int slot) {
        return new ZlvCutCallback() {
            @Override
            protected void main() {
                seen.add(slot);
            }
        };
    }

    private static int param(ZolvaI z, int number) {
        int[] value = new int[1];
        assertEquals(0, z._getIntParam(number, value));
        return value[0];
    }

    private static RecordingZolva afiro(int method) {
        RecordingZolva z = new RecordingZolva();
        assertEquals(0, TestHooks.readModel(z, TestHooks.data("afiro.mps")));
        assertEquals(0, z._setIntParam(LP_METHOD, method));
        return z;
    }

    @Test
    void emptySlotsInstallNoCallbackAndStillSetPrelinear() {
        try (RecordingZolva z = afiro(2)) {
            assertEquals(0, z._setIntParam(PRELINEAR, 0));
            assertEquals(0, z._solve());
            assertEquals(1, z.getZolvaStatus());
            assertEquals(0, TestHooks.installedCallbacks(z));
            assertEquals(1, param(z, PRELINEAR));
        }
    }

    @Test
    void lpCallbacksReachTheSlotOfTheirAlgorithm() {
        int[][] cases = {{1, 1}, {2, 2}};  // LP method, slot of its simplex
        for (int[] c : cases) {
            try (RecordingZolva z = afiro(c[0])) {
                Counter[] slots = new Counter[5];
                for (int s = 0; s < slots.length; s++) {
                    z.setCallback(s, slots[s] = new Counter());
                }
                assertEquals(0, z._solve());
                assertEquals(1, z.getZolvaStatus());
                assertTrue(slots[0].calls > 0, "presolve");
                for (int s = 1; s <= 3; s++) {
                    assertEquals(s == c[1], slots[s].calls > 0, "method " + c[0] + " slot " + s);
                }
                assertEquals(0b010, TestHooks.installedCallbacks(z));  // the LP callback only
                for (Counter slot : slots) {
                    assertEquals(0, slot._jnicb, "a peer outlived the solve");
                }
            }
        }
    }

    @Test
    void abortStopsTheOptimizerAfterTheCallback() {
        try (RecordingZolva z = afiro(2)) {
            Counter dual = new Counter();
            dual.action = () -> {
                if (dual.calls == 3) {
                    dual.abort();
                    dual.abort();  // twice is once
                }
            };
            z.setCallback(2, dual);
            assertEquals(0, z._solve());
            assertEquals(3, dual.calls);
            int status = z.getZolvaStatus();
            assertTrue(status >= 12 && status <= 18, "aborted status " + status);
            // Outside a solve the callback has no peer: abort does nothing.
            dual.abort();
            assertEquals(0, dual._jnicb);
            // A new solve starts with a clear result word.
            dual.action = () -> { };
            assertEquals(0, z._solve());
            assertEquals(1, z.getZolvaStatus());
        }
    }

    @Test
    void exceptionOfACallbackStopsTheSolveAndNoFurtherJavaIsCalled() {
        try (RecordingZolva z = afiro(2)) {
            assertEquals(0, z._setIntParam(LP_DISPLAY, 2));
            Counter dual = new Counter();
            int[] outsAtThrow = new int[1];
            dual.action = () -> {
                outsAtThrow[0] = z.outs.size();
                throw new IllegalStateException("callback failed");
            };
            z.setCallback(2, dual);
            IllegalStateException e = assertThrows(IllegalStateException.class, z::_solve);
            assertEquals("callback failed", e.getMessage());
            assertEquals(1, dual.calls);
            assertEquals(outsAtThrow[0], z.outs.size(), "log lines sent after the exception");
            assertEquals(0, dual._jnicb);
            // The object goes on working once the exception has reached Java.
            dual.action = () -> { };
            assertEquals(0, z._solve());
            assertEquals(1, z.getZolvaStatus());
        }
    }

    @Test
    void nativeCalledFromACallbackLeavesTheSolvesObjectInPlace() {
        try (RecordingZolva z = afiro(2)) {
            assertEquals(0, z._setIntParam(LP_DISPLAY, 2));
            Counter dual = new Counter();
            int[] lastInner = {-1};
            dual.action = () -> {
                if (dual.calls == 1) {
                    assertEquals(0, z.getZolvaStatus());
                    TestHooks.print(z, TestHooks.RESULTS, "inner\n");
                    lastInner[0] = z.outs.size();
                }
            };
            z.setCallback(2, dual);
            assertEquals(0, z._solve());
            assertTrue(dual.calls > 0 && lastInner[0] > 0);
            assertTrue(z.outs.contains("inner\n"));
            // The solve's own log goes on reaching the object after the nested calls.
            assertTrue(z.outs.size() > lastInner[0], z.outs.toString());
        }
    }

    @Test
    void callbackCanReadButNotChangeTheProblemOfTheRunningSolve() {
        try (RecordingZolva z = afiro(2)) {
            Counter dual = new Counter();
            dual.action = () -> {
                int[] statuses = {
                    z._delColumns(0, 5),
                    z._delRows(new int[27]),
                    z._setNZ(0, 0, 2.0),
                    z._setType(0, 'I'),
                    z._newColumns(1, null, null, new byte[] {'C'}),
                    z._addRows(0, null, null, null, null, null),
                    z._setRHS(0, 1.0),
                    z._readModel(TestHooks.data("afiro.mps")),
                    z._writeModel(TestHooks.tmp("nested.lp")),
                    z._copyStart(null, null, null, 0, 0, null, null, null, 0, 0),
                    z._getDelNames(new String[1], null, null, null, 0, -1),
                };
                for (int k = 0; k < statuses.length; ++k) {
                    assertEquals(1006, statuses[k], "case " + k);
                }
                VexException e = assertThrows(VexException.class, () -> z.setSense(-1));
                assertEquals("exception for ZOLVA error code 1006", e.getMessage());
                assertEquals(27, z._getNrows());
                assertEquals(0, z._getDelNames(null, null, null, null, 0, -1));
            };
            z.setCallback(2, dual);
            assertEquals(0, z._solve());
            assertTrue(dual.calls > 0);
            assertEquals(1, z.getZolvaStatus());
            assertEquals(32, z._getNcols());
        }
    }

    @Test
    void callbackCannotFreeOrSolveTheProblemOfTheRunningSolve() {
        try (RecordingZolva z = afiro(2)) {
            Counter dual = new Counter();
            dual.action = () -> {
                assertEquals(1006, z._solve());
                assertEquals(1006, z._solveRelaxed());
                assertEquals(1006, z._clearModel());
                VexException e = assertThrows(VexException.class, z::finit);
                assertEquals("exception for ZOLVA error code 1006", e.getMessage());
            };
            z.setCallback(2, dual);
            assertEquals(0, z._solve());
            assertTrue(dual.calls > 0);
            assertEquals(1, z.getZolvaStatus());
            assertEquals(27, TestHooks.numRows(z));
        }
    }

    @Test
    void missingOrShortCallbackArrayHoldsOnlyItsSlots() {
        try (RecordingZolva z = afiro(2)) {
            z._cb = null;
            assertEquals(0, z._solve());
            Counter dual = new Counter();
            z._cb = new ZlvCallback[3];
            z._cb[2] = dual;
            assertEquals(0, z._solve());
            assertTrue(dual.calls > 0);
            assertEquals(1, z.getZolvaStatus());
        }
    }

    @Test
    void controlCallbacksOfTheSearchAndTheirPresolveSettings() {
        try (RecordingZolva z = new RecordingZolva()) {
            assertEquals(0, TestHooks.readModel(z, TestHooks.javaData("knapsack.lp")));
            assertEquals(0, z._setIntParam(REDUCE, 3));
            assertEquals(0, z._setIntParam(PRELINEAR, 0));
            List<Integer> seen = new ArrayList<>();
            for (int slot : new int[] {6, 10, 11, 12, 13, 14, 15, 16}) {
                z.setCallback(slot, noting(seen, slot));
            }
            assertEquals(0, z._solve());
            assertEquals(1, z.getZolvaStatus());
            assertEquals(0b111111100, TestHooks.installedCallbacks(z));
            // Lazy constraints are asked before user cuts, each time.
            assertTrue(seen.contains(16), seen.toString());
            for (int k = 0; k < seen.size(); k++) {
                if (seen.get(k) == 16) {
                    assertEquals(11, seen.get(k + 1), "after " + seen.subList(0, k + 1));
                } else if (seen.get(k) == 11) {
                    assertEquals(16, seen.get(k - 1), "before " + seen.subList(0, k + 1));
                }
            }
            assertTrue(seen.contains(6) && seen.contains(15), seen.toString());
            // Slot 16 asks for primal reductions only, for this and later solves.
            assertEquals(1, param(z, REDUCE));
            assertEquals(0, param(z, PRELINEAR));
            z._cb = new ZlvCallback[ZolvaI.CALLBACK_SLOTS];
            z.setCallback(11, noting(seen, 11));
            assertEquals(0, z._solve());
            assertEquals(1, param(z, REDUCE));
            assertEquals(0, param(z, PRELINEAR));
        }
    }

    @Test
    void exceptionOfAControlCallbackEndsTheSearch() {
        try (RecordingZolva z = new RecordingZolva()) {
            assertEquals(0, TestHooks.readModel(z, TestHooks.javaData("knapsack.lp")));
            int[] calls = new int[1];
            z.setCallback(15, new ZlvSolveCallback() {
                @Override
                protected void main() {
                    calls[0]++;
                    throw new ArithmeticException("node refused");
                }
            });
            assertThrows(ArithmeticException.class, z::_solve);
            assertEquals(1, calls[0]);
            assertEquals(0, z.getZolvaStatus());
        }
    }
}
