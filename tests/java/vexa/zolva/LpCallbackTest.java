package vexa.zolva;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.Test;
import vexa.vantrel.VexException;

class LpCallbackTest {
    private static final int LP_METHOD = 1062;
    private static final int PRESOLVE = 1030;

    /** Records the dual simplex's answers at every call. */
    static class DualWatcher extends ZlvLPCallback {
        int calls;
        int mismatches;
        int feasibleCalls;
        int wrongFeasibility;

        @Override
        protected void main() {
            calls++;
            if (getObjValue() != getDualObjValue()) mismatches++;
            boolean feasible = isFeasible();
            if (feasible) feasibleCalls++;
            if (feasible != (getInfeasibility() == 0.0)) wrongFeasibility++;
            assertTrue(getNiterations() >= 0);
        }
    }

    @Test
    void lpCallbackQueriesFollowTheRunningSimplex() {
        try (RecordingZolva z = new RecordingZolva()) {
            assertEquals(0, TestHooks.readModel(z, TestHooks.data("afiro.mps")));
            assertEquals(0, z._setIntParam(LP_METHOD, 2));
            assertEquals(0, z._setIntParam(PRESOLVE, 0));
            DualWatcher dual = new DualWatcher();
            z.setCallback(2, dual);
            assertEquals(0, z._solve());
            assertEquals(1, z.getZolvaStatus());
            assertTrue(dual.calls > 0);
            assertEquals(0, dual.mismatches);
            assertEquals(0, dual.wrongFeasibility);
            // Outside its callback the object reaches no optimizer.
            VexException e = assertThrows(VexException.class, dual::getObjValue);
            assertEquals("exception for ZOLVA error code 1006", e.getMessage());
        }
    }

    @Test
    void primalSimplexAndPresolveAnswerTheirOwnQueries() {
        try (RecordingZolva z = new RecordingZolva()) {
            assertEquals(0, TestHooks.readModel(z, TestHooks.data("afiro.mps")));
            assertEquals(0, z._setIntParam(LP_METHOD, 1));
            int[] removed = {-1};
            int[] wrongDual = {0};
            int[] primalCalls = {0};
            z.setCallback(0, new ZlvLPCallback() {
                @Override
                protected void main() {
                    removed[0] = Math.max(removed[0], getNremovedRows() + getNremovedCols());
                }
            });
            z.setCallback(1, new ZlvLPCallback() {
                @Override
                protected void main() {
                    primalCalls[0]++;
                    if (isDualFeasible() != (getDualInfeasibility() == 0.0)) wrongDual[0]++;
                }
            });
            assertEquals(0, z._solve());
            assertEquals(1, z.getZolvaStatus());
            assertTrue(removed[0] >= 0);
            assertTrue(primalCalls[0] > 0);
            assertEquals(0, wrongDual[0]);
        }
    }

    @Test
    void networkCallbackFollowsTheNetworkOptimizer() {
        try (RecordingZolva z = new RecordingZolva()) {
            assertEquals(0, TestHooks.readModel(z, TestHooks.data("afiro.mps")));
            assertEquals(0, z._setIntParam(LP_METHOD, 3));
            int[] calls = new int[1];
            int[] wrong = new int[1];
            z.setCallback(5, new ZlvNetworkCallback() {
                @Override
                protected void main() {
                    calls[0]++;
                    if (isFeasible() && getInfeasibility() > 0) wrong[0]++;
                    if (getNiterations() < 0 || Double.isNaN(getObjValue())) wrong[0]++;
                }
            });
            assertEquals(0, z._solve());
            assertEquals(1, z.getZolvaStatus());
            assertTrue(calls[0] > 0);
            assertEquals(0, wrong[0]);
        }
    }
}
