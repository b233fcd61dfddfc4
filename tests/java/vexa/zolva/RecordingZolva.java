package vexa.zolva;

import java.util.ArrayList;
import java.util.List;
import java.util.function.IntFunction;

/** A ZolvaI that keeps what the library sends it and answers names as told. */
class RecordingZolva extends ZolvaI {
    final List<String> outs = new ArrayList<>();
    final List<String> warns = new ArrayList<>();
    IntFunction<String> rowNames = i -> "r" + i;
    IntFunction<String> colNames = j -> "k" + j;
    int nameCalls;

    @Override
    protected void out(String message) {
        outs.add(message);
    }

    @Override
    protected void warn(String message) {
        warns.add(message);
    }

    @Override
    protected String getRowName(int i) {
        nameCalls++;
        return rowNames.apply(i);
    }

    @Override
    protected String getColName(int j) {
        nameCalls++;
        return colNames.apply(j);
    }
}
