package vexa.zolva;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;

import org.junit.jupiter.api.Test;

class ArrayAccessTest {
    @Test
    void intArrayComesBackWrittenOnlyWhenAskedAlsoAfterAFailure() {
        // write back, fail after, expected array, expected status
        Object[][] cases = {
            {false, false, new int[] {1, 2, 3}, 0},
            {true, false, new int[] {10, 20, 30}, 0},
            {true, true, new int[] {10, 20, 30}, 1004},
            {false, true, new int[] {1, 2, 3}, 1004},
        };
        for (Object[] c : cases) {
            int[] a = {1, 2, 3};
            assertEquals(c[3], TestHooks.multiplyInts(a, (Boolean) c[0], (Boolean) c[1]));
            assertArrayEquals((int[]) c[2], a);
        }
        assertEquals(0, TestHooks.multiplyInts(new int[0], true, false));
        assertEquals(0, TestHooks.multiplyInts(null, true, false));
    }

    @Test
    void minMaxOfAnEmptyOrMissingListIsZeroAndMinusOne() {
        assertArrayEquals(new int[] {0, -1}, TestHooks.minMax(new int[0]));
        assertArrayEquals(new int[] {0, -1}, TestHooks.minMax(null));
        assertArrayEquals(new int[] {-4, 9}, TestHooks.minMax(new int[] {3, 9, -4, 0}));
    }

    @Test
    void gatherTakesEachListedEntryOfTheCoveringRange() {
        int[] ints = new int[4];
        double[] doubles = new double[4];
        TestHooks.gather(new int[] {7, 3, 7, 5}, ints, doubles);
        assertArrayEquals(new int[] {107, 103, 107, 105}, ints);
        assertArrayEquals(new double[] {7.5, 3.5, 7.5, 5.5}, doubles);
        // An output shorter than the list receives what fits.
        int[] shortInts = new int[2];
        double[] shortDoubles = new double[1];
        TestHooks.gather(new int[] {2, 4, 6}, shortInts, shortDoubles);
        assertArrayEquals(new int[] {102, 104}, shortInts);
        assertArrayEquals(new double[] {2.5}, shortDoubles);
        TestHooks.gather(new int[0], new int[0], new double[0]);
    }

    @Test
    void workBufferDoublesItsCapacityOrTakesTheCount() {
        assertArrayEquals(new int[] {3, 6, 12, 30}, TestHooks.growCapacities(0, new int[] {3, 2, 7, 18}));
        assertArrayEquals(new int[] {5, 5, 10}, TestHooks.growCapacities(5, new int[] {4, 1, 1}));
    }
}
