If True Then
  Sub Swap(x, y) t = x : x = y : y = t End Sub
End If
Sub Swap(a, b)
  t = a : a = b : b = t
End Sub
Dim arr(1) : arr(0) = &h01or&h02 : arr(1) = -3 ^ 2
Swap arr(0), arr(1)
If arr(0) => 9 Then MsgBox "x" &hi Else MsgBox (Swap)(arr(0), arr(1)) End If
On Error Resume Next
Err.Raise &h8007000E&, "src"
MsgBox Err.Number & CDate("1") & CBool("#TRUE#") & Chr(128) & FormatCurrency(-1.5)
