package vexa.zolva;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;

import org.junit.jupiter.api.Test;

class QuadraticTest {
    private static final int SCREEN_OUTPUT = 1035;

    private static RecordingZolva threeColumns() {
        RecordingZolva z = new RecordingZolva();
        assertEquals(0, z._newColumns(3, null, null, new byte[] {'C', 'C', 'C'}));
        return z;
    }

    /** Q column by column as "column: row=value ..." lines. */
    private static String readBack(ZolvaI z) {
        int nz = z._getQPNZnum();
        int[] begins = new int[4];
        int[] rows = new int[nz];
        double[] values = new double[nz];
        assertEquals(0, z._getQP(begins, rows, values));
        assertEquals(nz, begins[3]);
        StringBuilder s = new StringBuilder();
        for (int c = 0; c < 3; c++) {
            s.append(c).append(':');
            for (int p = begins[c]; p < begins[c + 1]; p++) {
                s.append(' ').append(rows[p]).append('=').append(values[p]);
            }
            s.append('\n');
        }
        return s.toString();
    }

    @Test
    void tripletsBecomeASymmetricColumnWiseQ() {
        Object[][] cases = {
            // first, second, values, Q read back
            {new int[] {0, 0}, new int[] {0, 1}, new double[] {1.5, 2.0},
                "0: 0=3.0 1=2.0\n1: 0=2.0\n2:\n"},
            {new int[] {1, 1}, new int[] {2, 2}, new double[] {1.0, 0.5},
                "0:\n1: 2=1.5\n2: 1=1.5\n"},
            // (2, 1) is the pair (1, 2): one entry per column, not two.
            {new int[] {1, 2, 2}, new int[] {2, 1, 2}, new double[] {1.0, 0.5, 1.0},
                "0:\n1: 2=1.5\n2: 1=1.5 2=2.0\n"},
            {new int[] {2, 0, 1, 0}, new int[] {0, 2, 1, 1}, new double[] {1, 1, 4, -1},
                "0: 1=-1.0 2=2.0\n1: 0=-1.0 1=8.0\n2: 0=2.0\n"},
            {new int[0], new int[0], new double[0], "0:\n1:\n2:\n"},
        };
        for (Object[] c : cases) {
            try (RecordingZolva z = threeColumns()) {
                int[] first = (int[]) c[0];
                int[] second = (int[]) c[1];
                int[] firstGiven = first.clone();
                assertEquals(0, z._setQ(first.length, (double[]) c[2], first, second));
                assertEquals(c[3], readBack(z));
                assertArrayEquals(firstGiven, first, "Java's triplets untouched");
            }
        }
    }

    @Test
    void badTripletsAreRefusedAndLeaveQAsItWas() {
        try (RecordingZolva z = threeColumns()) {
            assertEquals(0, z._setQ(1, new double[] {1}, new int[] {1}, new int[] {1}));
            String before = readBack(z);
            assertEquals(1200, z._setQ(1, new double[] {1}, new int[] {3}, new int[] {0}));
            assertEquals(1200, z._setQ(1, new double[] {1}, new int[] {0}, new int[] {-1}));
            assertEquals(1003, z._setQ(2, new double[] {1}, new int[] {0, 1}, new int[] {0, 1}));
            assertEquals(1003, z._setQ(-1, null, null, null));
            assertEquals(1004, z._setQ(1, new double[] {1}, null, new int[] {0}));
            assertEquals(before, readBack(z));
            // Too little room for the entries is the library's to report.
            assertEquals(1207, z._getQP(new int[4], new int[0], new double[0]));
            assertEquals(1003, z._getQP(new int[3], new int[1], new double[1]));
        }
    }

    @Test
    void sizeQueryLeavesScreenOutputAsFound() {
        for (int screen : new int[] {0, 1}) {
            try (RecordingZolva z = threeColumns()) {
                assertEquals(0, z._setIntParam(SCREEN_OUTPUT, screen));
                assertEquals(0, z._getQPNZnum());
                assertEquals(0, z._setQ(2, new double[] {1, 1}, new int[] {0, 1}, new int[] {2, 1}));
                assertEquals(3, z._getQPNZnum());
                int[] value = new int[1];
                assertEquals(0, z._getIntParam(SCREEN_OUTPUT, value));
                assertEquals(screen, value[0]);
            }
        }
    }
}
