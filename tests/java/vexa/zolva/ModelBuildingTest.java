package vexa.zolva;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.Test;
import vexa.vantrel.VexException;

class ModelBuildingTest {
    private static final int DATA_CHECK = 1056;

    /** The knapsack MIP of six binaries, read by the binding. */
    private static RecordingZolva knapsack() {
        RecordingZolva z = new RecordingZolva();
        assertEquals(0, z._readModel(TestHooks.javaData("knapsack.lp")));
        return z;
    }

    @Test
    void anEditAfterARelaxedSolveRestoresTheMipAndForgetsTheStatus() {
        try (RecordingZolva z = knapsack()) {
            assertEquals(0, z._solveRelaxed());
            assertEquals(2, TestHooks.query(z, TestHooks.PROB_TYPE));
            assertEquals(1, z.getZolvaStatus());
            assertEquals(0, z._setLb(0, 0.0));
            assertEquals(1, TestHooks.query(z, TestHooks.PROB_TYPE));
            assertEquals(0, z.getZolvaStatus());
        }
    }

    @Test
    void columnTypesMoveTheProblemBetweenLpAndMip() {
        try (RecordingZolva z = new RecordingZolva()) {
            assertEquals(0, TestHooks.loadUnnamed(z, 1));
            // 'C' on an LP: the column is continuous already.
            assertEquals(0, z._setType(1, 'C'));
            assertEquals(0, TestHooks.query(z, TestHooks.PROB_TYPE));
            assertEquals(0, z._setType(0, 'I'));
            assertEquals(1, TestHooks.query(z, TestHooks.INTEGER_COUNT));
            assertEquals(1, TestHooks.query(z, TestHooks.PROB_TYPE));
            assertEquals('I', TestHooks.columnType(z, 0));
            // The same type again counts nothing; another one only retypes.
            assertEquals(0, z._setType(0, 'I'));
            assertEquals(0, z._setType(0, (char) ('B' | 0x100)));
            assertEquals('B', TestHooks.columnType(z, 0));
            assertEquals(1, TestHooks.query(z, TestHooks.INTEGER_COUNT));
            assertEquals(0, z._setType(0, 'C'));
            assertEquals(0, TestHooks.query(z, TestHooks.INTEGER_COUNT));
            assertEquals(0, TestHooks.query(z, TestHooks.PROB_TYPE));
            assertEquals(1200, z._setType(5, 'C'));
        }
    }

    @Test
    void aClearedModelForgetsTheIntegerColumnsAndCutsOfTheOldOne() {
        try (RecordingZolva z = knapsack()) {
            assertEquals(0, z._addCuts(1, new double[] {1}, new double[] {1e20},
                    new int[] {0, 1}, new int[] {0}, new double[] {1}, 1));
            assertEquals(0, z._clearModel());
            assertEquals(0, TestHooks.query(z, TestHooks.INTEGER_COUNT));
            assertEquals(0, z._newColumns(1, null, null, new byte[] {'C'}));
            assertEquals(0, z._setType(0, 'I'));
            assertEquals(0, z._setType(0, 'C'));
            assertEquals(0, TestHooks.query(z, TestHooks.PROB_TYPE));
        }
    }

    @Test
    void newColumnsAreEmptyAndMakeAMipOnlyWhenOneIsNotContinuous() {
        try (RecordingZolva z = new RecordingZolva()) {
            assertEquals(0, TestHooks.loadUnnamed(z, 1));
            assertEquals(0, z._newColumns(2, new double[] {1, 2}, new double[] {3, 4},
                    new byte[] {'C', 'C'}));
            assertEquals(4, TestHooks.query(z, TestHooks.COLUMNS));
            assertEquals(0, TestHooks.query(z, TestHooks.PROB_TYPE));
            assertEquals(2.0, TestHooks.lower(z, 3));
            assertEquals(4.0, TestHooks.upper(z, 3));
            assertEquals(0, z._newColumns(2, null, null, new byte[] {'C', 'B'}));
            assertEquals(1, TestHooks.query(z, TestHooks.PROB_TYPE));
            assertEquals(1, TestHooks.query(z, TestHooks.INTEGER_COUNT));
            assertEquals('C', TestHooks.columnType(z, 4));
            assertEquals('B', TestHooks.columnType(z, 5));
        }
    }

    /** A refused type change takes the new columns out again: the problem,
     *  its type and the integer counter are as they were. */
    @Test
    void newColumnsWhoseTypesAreRefusedAreNotAdded() {
        try (RecordingZolva z = new RecordingZolva()) {
            assertEquals(0, TestHooks.loadOnCallerArrays(z));
            assertTrue(z._newColumns(2, null, null, new byte[] {'C', 'I'}) > 1000);
            assertEquals(2, TestHooks.query(z, TestHooks.COLUMNS));
            assertEquals(0, TestHooks.query(z, TestHooks.PROB_TYPE));
            assertEquals(0, TestHooks.query(z, TestHooks.INTEGER_COUNT));
            // Continuous columns need no type change and are added.
            assertEquals(0, z._newColumns(2, null, null, new byte[] {'C', 'C'}));
            assertEquals(4, TestHooks.query(z, TestHooks.COLUMNS));
        }
    }

    @Test
    void pendingNonzerosAreCountedOnceMerged() {
        try (RecordingZolva z = new RecordingZolva()) {
            assertEquals(0, TestHooks.loadUnnamed(z, 2));
            assertEquals(0, z._delColumns(0, 1));
            assertEquals(0, z._newColumns(2, null, null, new byte[] {'C', 'C'}));
            assertEquals(0, z._setIntParam(DATA_CHECK, 0));
            assertEquals(0, z._addNZs(3, new int[] {0, 1, 1}, new int[] {0, 0, 1},
                    new double[] {1, 2, 3}));
            assertEquals(3, TestHooks.query(z, TestHooks.NONZEROS));
            assertEquals(2.0, TestHooks.coef(z, 1, 0));
            // With the data check on, a bad index is refused at once.
            assertEquals(0, z._setIntParam(DATA_CHECK, 1));
            assertTrue(z._addNZs(1, new int[] {9}, new int[] {0}, new double[] {1}) > 1000);
            assertEquals(3, TestHooks.query(z, TestHooks.NONZEROS));
        }
    }

    @Test
    void withoutAPeerTheEditsFailInTheirConventions() {
        ZolvaI none = new ZolvaI(true);
        VexException e = assertThrows(VexException.class, () -> none.setFixBasis(1));
        assertEquals("exception for ZOLVA error code -999", e.getMessage());
        e = assertThrows(VexException.class, () -> none.setSense(1));
        assertEquals("exception for ZOLVA error code -999", e.getMessage());
        assertEquals(-999, none._setNZ(0, 0, 1.0));
    }

    @Test
    void deletingTheIntegerColumnsTurnsTheMipIntoAnLp() {
        for (boolean flags : new boolean[] {false, true}) {
            try (RecordingZolva z = knapsack()) {
                assertEquals(6, TestHooks.query(z, TestHooks.INTEGER_COUNT));
                assertEquals(0, flags ? z._delColumns(new int[] {1, 0, 1, 0, 0, 0})
                                      : z._delColumns(0, 1));
                assertEquals(4, TestHooks.query(z, TestHooks.INTEGER_COUNT));
                assertEquals(1, TestHooks.query(z, TestHooks.PROB_TYPE));
                assertEquals(0, flags ? z._delColumns(new int[] {1, 1, 1, 1})
                                      : z._delColumns(0, 3));
                assertEquals(0, TestHooks.query(z, TestHooks.INTEGER_COUNT));
                assertEquals(0, TestHooks.query(z, TestHooks.PROB_TYPE));
            }
        }
    }

    @Test
    void deletionsWithTheFixBasisFlagKeepAnOptimalBasis() {
        try (RecordingZolva z = new RecordingZolva()) {
            assertEquals(0, TestHooks.loadUnnamed(z, 3));
            assertEquals(0, z._solve());
            z.setFixBasis(1);
            assertEquals(1, TestHooks.query(z, TestHooks.FIX_BASIS));
            assertEquals(0, z._delRows(1, 2));
            assertEquals(0, z._delRows(new int[] {1}));
            assertEquals(0, TestHooks.query(z, TestHooks.ROWS));
            assertEquals(0, z._solve());
            assertEquals(0, z._delColumns(1, 1));
            assertEquals(1, TestHooks.query(z, TestHooks.COLUMNS));
            // A range outside the problem is the deletion's to refuse.
            assertTrue(z._delColumns(3, 4) > 1000);
            assertEquals(1, TestHooks.query(z, TestHooks.COLUMNS));
        }
    }

    @Test
    void sosSetsAreAddedAndDeleted() {
        try (RecordingZolva z = knapsack()) {
            assertEquals(0, z._addSOSs(2, new byte[] {'1', '2'}, null, new int[] {0, 2, 5},
                    new int[] {0, 1, 2, 3, 4}, new double[] {1, 2, 1, 2, 3}));
            assertEquals(2, TestHooks.query(z, TestHooks.SOS_SETS));
            assertEquals(0, z._delSOSs(new int[] {1, 0}));
            assertEquals(1, TestHooks.query(z, TestHooks.SOS_SETS));
        }
    }

    @Test
    void arraysShorterThanTheirCountsAreRefusedBeforeAnythingIsRead() {
        try (RecordingZolva z = knapsack()) {
            int[] two = {0, 1};
            double[] twoValues = {1, 2};
            int[] statuses = {
                z._setNZs(3, new int[] {0, 1, 0}, two, new double[] {1, 2, 3}),
                z._setObjCoefs(3, new int[] {0, 1, 2}, twoValues),
                z._addNZs(3, two, new int[] {0, 1, 2}, new double[] {1, 2, 3}),
                z._newColumns(2, new double[1], null, new byte[] {'C', 'C'}),
                z._newColumns(2, null, null, new byte[] {'C'}),
                z._delRows(new int[1]),
                z._delColumns(new int[5]),
                z._addSOSs(2, new byte[] {'1', '1'}, null, new int[] {0, 2}, two, twoValues),
                z._addSOSs(1, new byte[] {'1'}, null, new int[] {0, 3}, two, twoValues),
                z._addSOSs(1, new byte[] {'1'}, new int[0], new int[] {0, 2}, two, twoValues),
            };
            for (int k = 0; k < statuses.length; ++k) {
                assertEquals(1003, statuses[k], "case " + k);
            }
            assertTrue(z._getErrorMessage().contains("_addSOSs"), z._getErrorMessage());
            // Without sets an empty flag array is long enough.
            assertEquals(0, z._delSOSs(new int[0]));
            assertEquals(6, TestHooks.query(z, TestHooks.COLUMNS));
            // Arrays the native reads itself must be there.
            assertEquals(1004, z._newColumns(1, null, null, null));
            assertEquals(1004, z._addSOSs(1, new byte[] {'1'}, null, null, two, twoValues));
            assertEquals(1003, z._addSOSs(-1, null, null, null, null, null));
            assertEquals(6, TestHooks.query(z, TestHooks.COLUMNS));
        }
    }
}
